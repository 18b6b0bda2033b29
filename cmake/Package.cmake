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

# Debian keeps manual pages and changelogs compressed; -n leaves the time out,
# so that the same source gives the same package.
set(man_pages trelvix.1 trelvix-cli.1)
set(man_pages_gz)
foreach(page IN LISTS man_pages)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
    COMMAND gzip -9 -n -c ${package_dir}/${page} > ${CMAKE_BINARY_DIR}/${page}.gz
    DEPENDS ${package_dir}/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND man_pages_gz ${CMAKE_BINARY_DIR}/${page}.gz)
endforeach()
# A version without a Debian revision makes the package native, whose
# changelog Debian keeps as changelog.gz.
set(changelog_gz ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND gzip -9 -n -c ${package_dir}/changelog > ${changelog_gz}
  DEPENDS ${package_dir}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(man_page ALL DEPENDS ${man_pages_gz} ${changelog_gz})
install(FILES ${man_pages_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_dir}/copyright ${changelog_gz} DESTINATION ${TRELVIX_DOC_DIR})
install(FILES ${package_dir}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME trelvix)

# Both pages as both formatters read them, and the synopsis against the
# program's own help.
foreach(page IN LISTS man_pages)
  list(APPEND man_page_sources ${package_dir}/${page})
endforeach()
add_test(NAME man_pages
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-man-pages.sh ${PROJECT_VERSION}
                 $<TARGET_FILE:trelvix-cli> ${man_page_sources})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for XPort and WMX-OS network controllers")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Trelvix finds the network controllers of both families (XPort and\n"
    "WMX-OS) on the PC's Ethernet segment, lists them in one table and\n"
    "changes their network parameters, resets them to factory defaults and\n"
    "gives an unreachable controller a temporary IP address. It comes with\n"
    "the window (trelvix), the command-line program trelvix-cli and a\n"
    "manual.")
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
