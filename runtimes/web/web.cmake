# The web build (emcmake cmake; tools/web drives it): the app and the web
# runtime as corevia.js + corevia.wasm, loaded by the page in runtimes/web/page/.
#
# Built for size: every byte of the wasm is on the way to the first frame
# on a phone's network. -Oz and link-time optimisation take a third off
# (-O3: 335 kB); the code throws nothing, so it is built without exceptions.
# Set here, at the end of the top directory, these flags apply to all of
# its libraries.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto -fno-exceptions")
add_executable(corevia-web runtimes/web/web_main.cpp runtimes/web/js_bindings.cpp
  runtimes/web/js_page.cpp)
target_link_libraries(corevia-web PRIVATE corevia_web_core corevia_app)
set_target_properties(corevia-web PROPERTIES OUTPUT_NAME corevia SUFFIX ".js")
target_link_options(corevia-web PRIVATE
  -Oz -flto
  -sMODULARIZE=1 -sEXPORT_NAME=createCorevia -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216 -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToUTF8','lengthBytesUTF8']")

# The launch screen, rendered at build time: the app's first frame through
# the page's painter as SVG, run by node (runtimes/web/build/assemble.py).
add_executable(corevia-launch runtimes/web/launch_main.cpp)
target_link_libraries(corevia-launch PRIVATE corevia_web_core corevia_app)
target_link_options(corevia-launch PRIVATE -Oz -flto -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sWASM_ASYNC_COMPILATION=0)  # node's fetch takes no file path
