# The web build (emcmake cmake; tools/web drives it): the app and the web
# runtime as corevia.js + corevia.wasm, loaded by the page in runtimes/web/page/.
add_executable(corevia-web runtimes/web/web_main.cpp runtimes/web/js_bindings.cpp
  runtimes/web/js_page.cpp)
target_link_libraries(corevia-web PRIVATE corevia_web_core corevia_app)
set_target_properties(corevia-web PROPERTIES OUTPUT_NAME corevia SUFFIX ".js")
target_link_options(corevia-web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createCorevia -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216 -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToUTF8','lengthBytesUTF8']")
