# `cpack -G DEB` in the build folder: a Debian package of the install tree under /usr, its
# library dependencies worked out by dpkg-shlibdeps from what the executables link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorel-viduvu)
set(CPACK_PACKAGE_VENDOR "Vorel! Viduvu developers")
set(CPACK_PACKAGE_CONTACT "Vorel! Viduvu developers <games@vorel-viduvu.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw puzzle whose picture keeps moving")
set(CPACK_PACKAGE_DESCRIPTION "A jigsaw-puzzle game whose picture may be moving: a video with its
sound, or an animated scene, keeps playing inside every piece, in whatever
orientation the piece lies, while the pieces are assembled. Pieces turn in
quarter turns, snap together into groups and can be carried several at once;
puzzles in progress are saved with a thumbnail that file managers show.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VV_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://${VV_WEB_ADDRESS}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its desktop connection and image readers as plugins, which no executable links:
# X needs the platform plugins; Wayland and the extra picture formats are optional.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-image-formats-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
