# The Debian package, built by `cpack -G DEB` in the build folder
# (scripts/package.sh): what `cmake --install` installs, under /usr.
set(CPACK_PACKAGE_NAME zevlon)
set(CPACK_PACKAGE_VENDOR "the zevlon authors")
set(CPACK_PACKAGE_CONTACT "${ZEVLON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulation of a ball in a medium of exponentially falling density")
set(CPACK_PACKAGE_DESCRIPTION [=[
zevlon integrates the vertical motion of a small ball under buoyancy, linear
drag and gravity in a medium whose density falls off exponentially with
height, by Euler's method or the classic fourth-order Runge-Kutta method. It
doubles the number of steps until two passes agree within the tolerance
(Runge's rule), then plots the position against time and the phase portrait
and shows the accepted step. Every formula is evaluated in 80-bit extended
precision with a correctly rounded exponential, so a result depends on its
inputs alone.

The package holds the window, zevlon, the batch tool zevlon-run, which
prints the same results on the command line, and the Python 3 module zevlon,
which returns them to scripts and notebooks, the points as NumPy arrays.
]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's layout is measured in Liberation Sans, which no library
# dependency brings; Qt's own dialogs and menus speak the user's language
# with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
# The Python module is for Debian's Python 3.11, and its points() for NumPy;
# the window and the batch tool need neither.
if(ZEVLON_BUILD_PYTHON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3 (>= 3.11), python3 (<< 3.12), python3-numpy")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
