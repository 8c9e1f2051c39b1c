# What `cmake --install` puts on a Linux desktop, and the Debian package built from
# it by CPack (scripts/package).
include(GNUInstallDirs)

install(TARGETS pixmora pixmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PIXMORA_DESKTOP_DIR}/com.zentrox.Pixmora.desktop
              ${PIXMORA_DESKTOP_DIR}/com.zentrox.Pixmora.Collage.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PIXMORA_DESKTOP_DIR}/com.zentrox.Pixmora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PIXMORA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "*.png")
install(FILES ${PIXMORA_ICON_SOURCES} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrox-pixmora)
set(CPACK_PACKAGE_VENDOR Zentrox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo editor, collage maker and screen capture")
set(CPACK_PACKAGE_DESCRIPTION
    "One-click looks, adjustments with live preview, filters, retouch brushes and \
vector objects over the photo; pattern, free and side-by-side collages; a screen \
capture with a quick annotation editor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zentrox <pixmora@zentrox.example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zentrox.example.com/pixmora)
# Dependencies come from the binaries' shared libraries (dpkg-shlibdeps); the Qt
# plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
