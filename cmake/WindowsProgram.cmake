# The Windows programs as a Windows technician gets them: icon, version
# resource and manifest in each .exe, no console for the window, and an install
# step that lays out Qt's DLLs, plugins and the compiler's run-time DLLs beside
# the programs as Qt's deployment tool would (that tool is a Windows program).
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
set(TRELVIX_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
string(REPLACE "." "," TRELVIX_RC_VERSION_COMMAS ${TRELVIX_RC_VERSION_DOTS})

# The icon: the packaged SVG drawn at the sizes Explorer and the task bar ask
# for. Debian's rsvg-convert and icotool draw it; a build on a Windows PC
# without them makes programs with Windows' default icon.
find_program(TRELVIX_RSVG_CONVERT rsvg-convert)
find_program(TRELVIX_ICOTOOL icotool)
set(TRELVIX_ICO ${CMAKE_BINARY_DIR}/windows/trelvix.ico)
set(TRELVIX_RC_ICON "")
if(TRELVIX_RSVG_CONVERT AND TRELVIX_ICOTOOL)
  set(icon_pngs)
  set(icon_commands)
  foreach(size 16 20 24 32 40 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/windows/icon-${size}.png)
    list(APPEND icon_pngs ${png})
    list(APPEND icon_commands COMMAND ${TRELVIX_RSVG_CONVERT} -w ${size} -h ${size}
         -o ${png} ${PROJECT_SOURCE_DIR}/packaging/trelvix.svg)
  endforeach()
  list(POP_BACK icon_pngs large_png)
  add_custom_command(
    OUTPUT ${TRELVIX_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
    ${icon_commands}
    # The largest size stays PNG inside the icon, as Windows Vista and later read it.
    COMMAND ${TRELVIX_ICOTOOL} -c -o ${TRELVIX_ICO} ${icon_pngs} --raw=${large_png}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/trelvix.svg
    COMMENT "Drawing the program icon"
    VERBATIM)
  set(TRELVIX_RC_ICON "1 ICON \"${TRELVIX_ICO}\"")
  set(icon_file ${TRELVIX_ICO})
  install(FILES ${TRELVIX_ICO} DESTINATION .)
else()
  set(icon_file)
  message(WARNING "rsvg-convert or icotool is missing: the programs get no icon of their own")
endif()
add_custom_target(trelvix_icon DEPENDS ${icon_file})

function(trelvix_windows_resources target name description)
  set(TRELVIX_RC_NAME ${name})
  set(TRELVIX_RC_DESCRIPTION ${description})
  set(TRELVIX_RC_MANIFEST ${CMAKE_BINARY_DIR}/windows/${name}.manifest)
  configure_file(${windows_dir}/trelvix.manifest ${TRELVIX_RC_MANIFEST} @ONLY)
  set(rc ${CMAKE_BINARY_DIR}/windows/${name}.rc)
  configure_file(${windows_dir}/trelvix.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${TRELVIX_RC_MANIFEST};${icon_file}")
  add_dependencies(${target} trelvix_icon)
endfunction()

trelvix_windows_resources(trelvix trelvix "Trelvix: network controller configuration")
trelvix_windows_resources(trelvix-cli trelvix-cli "Trelvix command line")
set_target_properties(trelvix PROPERTIES WIN32_EXECUTABLE ON)

# --- the installed folder: one flat folder, as on Windows ------------------
install(TARGETS trelvix trelvix-cli RUNTIME DESTINATION .)
install(FILES
  $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
  DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's run-time DLLs, which Qt's DLLs and the programs share.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  install(FILES ${dll_path} DESTINATION .)
endforeach()

# The manual is looked for beside the window, under the window's own name.
if(TRELVIX_MANUAL_PDF)
  install(FILES ${TRELVIX_MANUAL_PDF} DESTINATION . RENAME trelvix.pdf)
endif()
