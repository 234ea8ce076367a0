# `make package`: one Debian package with the simulator, lcdsim-render and
# liblcdsim (header, shared and static library, CMake package, lcdsim.pc),
# its run-time dependencies found by dpkg-shlibdeps from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lcdsim)
set(CPACK_PACKAGE_VERSION ${LCDSIM_LIB_VERSION})
set(CPACK_PACKAGE_VENDOR "LCD Simulator")
set(CPACK_PACKAGE_CONTACT "LCD Simulator maintainers <lcdsim@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monochrome dot-matrix LCD simulator, renderer and C library")
# One string: set() with several would make a list, and the control file
# would show its semicolons. No semicolon inside either, for the same reason.
set(CPACK_PACKAGE_DESCRIPTION "LCD Simulator shows a monochrome graphic dot-matrix LCD panel with Korean \
text. lcdsim-render draws it from scripts and exports it for display controllers. liblcdsim lets C \
and C++ programs draw on it, show it in a window and save it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Linking the static library needs these too.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-base-dev, libpng-dev, pkg-config")
include(CPack)
