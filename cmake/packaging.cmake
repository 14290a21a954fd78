# Installing the game and packing it for Debian (`cmake --install`, `cpack -G DEB`).
# The layout is the one the program looks for its content in (engine/files/files.h): the
# program in PREFIX/bin, its content in PREFIX/share/cobbleton/content. The player's data stays
# in the XDG data home, never beside the program.
install(TARGETS cobbleton RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/cobbleton/content)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cobbleton.desktop DESTINATION share/applications)
# Rendered from the first building by scripts/make_icon.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cobbleton.png DESTINATION share/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cobbleton)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Idle construction game: dig a mound away and raise a building")
set(CPACK_PACKAGE_DESCRIPTION "Cobbleton is an idle construction game. A mound of diggable layers is dug away, then a building rises from its base layer by layer; little builders earn gold and experience while you spend the gold on upgrades, collect builders from card boxes and climb the map from one building to the next.")
set(CPACK_PACKAGE_CONTACT "Cobbleton developers <cobbleton@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (SDL2, OpenGL, libcrypto, simdjson) come from dpkg-shlibdeps; the
# program also reads the DejaVu fonts, and SDL opens the OpenGL library when the window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
include(CPack)
