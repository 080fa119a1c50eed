# The Debian package (cpack -G DEB, or ./package.sh): korvex_VERSION_ARCH.deb
# with the version of project(), dependencies computed by dpkg-shlibdeps from
# the programs, and everything installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvex developers")
set(CPACK_PACKAGE_CONTACT "Korvex maintainers <support@korvex.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for Tessaly fieldbus-to-Modbus gateways")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Korvex builds a project for one Tessaly gateway (its variant, the fieldbus
side, up to four serial Modbus subnets with their slave nodes and commands),
checks and maps the gateway memory, saves it as a .kvx file, downloads it into
the gateway and uploads it back over a serial port or the network, monitors the
live Modbus traffic and exports the project to an Excel workbook.
.
The package holds the desktop program korvex, its command-line twin
korvex-cli and korvex-gatewaysim, a gateway stand-in for trying Korvex
without hardware.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvex.example.com/")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's icons are SVG files, drawn by Qt's SVG plugins, which are loaded
# at run time and so not seen by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# xdg-open opens an exported workbook and the product page from Help.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
