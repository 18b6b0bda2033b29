# The Debian package: `cmake --build <build> --target package` makes
# trelvix_<version>_<arch>.deb in the build folder.

install(TARGETS trelvix trelvix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Only the helper gets CAP_NET_ADMIN (postinst), so it lives apart from the
# programs a user starts.
install(TARGETS trelvix-arp RUNTIME DESTINATION ${TRELVIX_HELPER_DIR})
install(FILES ${TRELVIX_MANUAL_PDF} DESTINATION ${TRELVIX_DOC_DIR})

set(package_dir ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${package_dir}/org.trelvix.Trelvix.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${package_dir}/org.trelvix.Trelvix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${package_dir}/trelvix.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
# The folder the program searches for setup-record files system-wide.
install(FILES ${package_dir}/setup-records-README
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/ZEL/trelvix RENAME README)

# Debian keeps manual pages compressed.
set(man_page ${CMAKE_BINARY_DIR}/trelvix-cli.1.gz)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND gzip -9 -n -c ${package_dir}/trelvix-cli.1 > ${man_page}
  DEPENDS ${package_dir}/trelvix-cli.1
  COMMENT "Compressing the manual page")
add_custom_target(man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for XPort and WMX-OS network controllers")
set(CPACK_PACKAGE_DESCRIPTION
    "Trelvix finds the network controllers of both families (XPort and WMX-OS) on the\n"
    "PC's Ethernet segment, lists them in one table and changes their network\n"
    "parameters, resets them to factory defaults and gives an unreachable controller\n"
    "a temporary IP address. It comes with the window (trelvix), the command-line\n"
    "program trelvix-cli and a manual.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Trelvix developers <trelvix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but needed: the window's platform plugin, and setcap for postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${package_dir}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
