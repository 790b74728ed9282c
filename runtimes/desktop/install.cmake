# Installing Corevia as a desktop application (`cmake --install`), and its
# Debian package (CPack; tools/package builds it):
#
#   bin/corevia, bin/corevia-remind
#   share/corevia/assets/              artwork and deployment.ini
#   share/applications/                the desktop entry
#   share/icons/hicolor/*/apps/        the icon: scalable SVG and PNGs
#   share/metainfo/                    AppStream metainfo
#   share/man/man1/, share/doc/corevia/
#
# The programs find the assets from their own path (PREFIX/bin ->
# PREFIX/share/corevia/assets), so the tree works wherever it is put.
include(GNUInstallDirs)

set(COREVIA_APP_ID com.example.Corevia)
set(COREVIA_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS corevia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET corevia-remind)
  install(TARGETS corevia-remind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/corevia/assets)
install(FILES runtimes/desktop/packaging/${COREVIA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES runtimes/desktop/packaging/${COREVIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES assets/images/icon-0.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${COREVIA_APP_ID}.svg)

# The PNG sizes, drawn from the same SVG at build time.
add_executable(corevia-render-icon runtimes/desktop/packaging/render_icon.cpp)
target_link_libraries(corevia-render-icon PRIVATE PkgConfig::SDL2)
set(COREVIA_ICON_PNGS)
foreach(size ${COREVIA_ICON_SIZES})
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${COREVIA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND corevia-render-icon ${CMAKE_CURRENT_SOURCE_DIR}/assets/images/icon-0.svg ${size} ${png}
    DEPENDS corevia-render-icon ${CMAKE_CURRENT_SOURCE_DIR}/assets/images/icon-0.svg
    COMMENT "Icon ${size}x${size}")
  list(APPEND COREVIA_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants the changelog compressed, without a time stamp.
set(COREVIA_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${COREVIA_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/runtimes/desktop/packaging/changelog > ${COREVIA_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/runtimes/desktop/packaging/changelog)
set(COREVIA_MAN_PAGES)
foreach(page corevia corevia-remind)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/runtimes/desktop/packaging/${page}.1 > ${gz}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/runtimes/desktop/packaging/${page}.1)
  list(APPEND COREVIA_MAN_PAGES ${gz})
endforeach()
add_custom_target(corevia_install_files ALL
  DEPENDS ${COREVIA_ICON_PNGS} ${COREVIA_CHANGELOG_GZ} ${COREVIA_MAN_PAGES})
install(FILES ${COREVIA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES runtimes/desktop/packaging/copyright ${COREVIA_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corevia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corevia Team")
set(CPACK_PACKAGE_CONTACT "Corevia Team <team@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adaptive sit-up coach")
set(CPACK_PACKAGE_DESCRIPTION
  "Corevia coaches its user through an adaptive sit-up programme of eight\n"
  "levels at one of three difficulties: three sets a day with timed rests,\n"
  "feedback that moves the programme, records, tutorials, and a reminder two\n"
  "days after each training day, delivered while Corevia is closed too.\n"
  "It shows sponsor messages: a banner and, now and then, a full-screen\n"
  "sponsor message.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.com/corevia")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text face is loaded by path; the rest comes from the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The address buttons go through xdg-open; the reminders and the rest-end
# notice need a notification service (Debian's virtual package, and some
# that provide it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "xdg-utils, notification-daemon | dunst | xfce4-notifyd | mate-notification-daemon")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
