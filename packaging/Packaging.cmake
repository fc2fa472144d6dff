# The Debian package (scripts/package.sh): install rules for the three programs and what a
# desktop program brings with it, and CPack's DEB generator. Included with -DZELPO_PACKAGE=ON.

set(ZELPO_PACKAGE_NAME zelpo-k-wifi-configurator)
set(ZELPO_PACKAGE_MAINTAINER "Zelpo-K Wi-Fi configurator developers <dev@zelpo-k.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(zelpo_pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(zelpo_pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(zelpo_doc_dir share/doc/${ZELPO_PACKAGE_NAME})
file(MAKE_DIRECTORY ${zelpo_pkg_out})

find_program(ZELPO_HELP2MAN help2man REQUIRED)
find_program(ZELPO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ZELPO_GZIP gzip REQUIRED)

# Generated files: man pages from the programs' own --help, the 48-pixel icon from the SVG,
# the gzipped changelog and window man page with the version filled in.
add_custom_command(
  OUTPUT ${zelpo_pkg_out}/zelpo-k-wifi-cli.1.gz
  COMMAND ${zelpo_pkg_src}/make-man-page.sh $<TARGET_FILE:zelpo-k-wifi-cli>
          "read and write the Wi-Fi module of a Zelpo-K weighing terminal from scripts"
          ${zelpo_pkg_out}/zelpo-k-wifi-cli.1.gz
  DEPENDS zelpo-k-wifi-cli ${zelpo_pkg_src}/make-man-page.sh VERBATIM)
add_custom_command(
  OUTPUT ${zelpo_pkg_out}/wifi-module-sim.1.gz
  COMMAND ${zelpo_pkg_src}/make-man-page.sh $<TARGET_FILE:wifi-module-sim>
          "a Zelpo-K weighing terminal and its Wi-Fi module on a virtual serial port"
          ${zelpo_pkg_out}/wifi-module-sim.1.gz
  DEPENDS wifi-module-sim ${zelpo_pkg_src}/make-man-page.sh VERBATIM)
configure_file(${zelpo_pkg_src}/zelpo-k-wifi-configurator.1.in
               ${zelpo_pkg_out}/zelpo-k-wifi-configurator.1 @ONLY)
configure_file(${zelpo_pkg_src}/changelog.in ${zelpo_pkg_out}/changelog @ONLY)
foreach(plain zelpo-k-wifi-configurator.1 changelog)
  add_custom_command(
    OUTPUT ${zelpo_pkg_out}/${plain}.gz
    COMMAND ${ZELPO_GZIP} -9nc ${zelpo_pkg_out}/${plain} > ${zelpo_pkg_out}/${plain}.gz
    DEPENDS ${zelpo_pkg_out}/${plain})
endforeach()
add_custom_command(
  OUTPUT ${zelpo_pkg_out}/zelpo-k-wifi-configurator.png
  COMMAND ${ZELPO_RSVG_CONVERT} -w 48 -h 48 -o ${zelpo_pkg_out}/zelpo-k-wifi-configurator.png
          ${zelpo_pkg_src}/zelpo-k-wifi-configurator.svg
  DEPENDS ${zelpo_pkg_src}/zelpo-k-wifi-configurator.svg VERBATIM)
add_custom_target(package_files ALL DEPENDS
  ${zelpo_pkg_out}/zelpo-k-wifi-cli.1.gz ${zelpo_pkg_out}/wifi-module-sim.1.gz
  ${zelpo_pkg_out}/zelpo-k-wifi-configurator.1.gz ${zelpo_pkg_out}/changelog.gz
  ${zelpo_pkg_out}/zelpo-k-wifi-configurator.png)

install(TARGETS zelpo-k-wifi-configurator zelpo-k-wifi-cli wifi-module-sim
        RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/presets/Zelpo_K_WIFI_Presets.cfg DESTINATION share/zelpo-k-wifi)
install(FILES ${zelpo_pkg_src}/zelpo-k-wifi-configurator.desktop DESTINATION share/applications)
install(FILES ${zelpo_pkg_src}/zelpo-k-wifi-configurator.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${zelpo_pkg_out}/zelpo-k-wifi-configurator.png DESTINATION share/icons/hicolor/48x48/apps)
install(FILES ${zelpo_pkg_src}/70-zelpo-k-wifi.rules DESTINATION lib/udev/rules.d)
install(FILES ${zelpo_pkg_out}/zelpo-k-wifi-configurator.1.gz ${zelpo_pkg_out}/zelpo-k-wifi-cli.1.gz
              ${zelpo_pkg_out}/wifi-module-sim.1.gz
        DESTINATION share/man/man1)
install(FILES ${zelpo_pkg_src}/copyright ${zelpo_pkg_out}/changelog.gz DESTINATION ${zelpo_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZELPO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelpo-K")
set(CPACK_PACKAGE_CONTACT ${ZELPO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELPO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # name_version_arch.deb
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wi-Fi module configurator for Zelpo-K weighing terminals")
# CPack puts the summary first and indents each line of the description itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Operators connect a PC to a weighing terminal's serial port, usually through a
CP210x USB-to-UART bridge. The program detects the terminal's Wi-Fi module
(XB24, ESP8266, SPWF01/04, NINA-W or BW16), reads its network settings,
writes them back after editing, resets the module or fills in the maker's
network.

The package holds the window program, the command line zelpo-k-wifi-cli for
scripts, and the simulator wifi-module-sim for training without hardware.
A udev rule lets the user at the seat open the serial bridges.")
include(CPack)
