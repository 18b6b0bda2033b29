# The Windows build: the same core on Winsock, IP Helper and a notification
# window of its own. The window and trelvix-cli need Qt 6 (from Qt's own
# installer, see CMakePresets.json); without them, as in the cross build,
# everything else is built: the endpoint, codecs, sequences, table,
# dispatcher, plain editor, the platform layers and their tests.
option(TRELVIX_FRONT_ENDS "Build the window and trelvix-cli (needs Qt 6)" OFF)
set(TRELVIX_GOOGLETEST_SOURCE "" CACHE PATH
    "GoogleTest's sources, built with the tests (else an installed GTest is looked for)")
set(TRELVIX_JSON_INCLUDE "" CACHE PATH
    "Folder that holds nlohmann/json.hpp, used when no CMake package of it is found")

include(GNUInstallDirs)
set(TRELVIX_HELPER_DIR ${CMAKE_INSTALL_BINDIR})
set(TRELVIX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/trelvix)

# GoogleTest comes first: it is built with its own warnings, not ours.
if(TRELVIX_GOOGLETEST_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TRELVIX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
  set(TRELVIX_TESTS ON)
else()
  find_package(GTest QUIET)
  set(TRELVIX_TESTS ${GTest_FOUND})
endif()

find_package(nlohmann_json QUIET)
if(NOT nlohmann_json_FOUND)
  if(NOT EXISTS ${TRELVIX_JSON_INCLUDE}/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann/json.hpp not found: set TRELVIX_JSON_INCLUDE")
  endif()
  set(json_dir ${TRELVIX_JSON_INCLUDE})
  if(CMAKE_CROSSCOMPILING)
    # The build machine's folder (/usr/include) also holds its own C library's
    # headers: only the JSON library's folder is linked in.
    set(json_dir ${CMAKE_BINARY_DIR}/json-include)
    file(MAKE_DIRECTORY ${json_dir})
    file(CREATE_LINK ${TRELVIX_JSON_INCLUDE}/nlohmann ${json_dir}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${json_dir})
endif()

if(TRELVIX_FRONT_ENDS)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
if(TRELVIX_WERROR)
  add_compile_options(-Werror)
endif()
# Windows 7 and later; the headers without the parts nobody here uses.
add_compile_definitions(_WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)

enable_testing()
add_subdirectory(src)
if(TRELVIX_FRONT_ENDS)
  if(CMAKE_CROSSCOMPILING)
    # The manual is typeset once, by the build machine's own build
    # (scripts/windows-program.sh), so both programs ship the same PDF.
    set(TRELVIX_MANUAL_PDF "" CACHE FILEPATH "The manual PDF the programs ship with")
  else()
    add_subdirectory(tools/manual)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsProgram.cmake)
endif()
add_subdirectory(tools/sim)
if(TRELVIX_TESTS)
  add_subdirectory(tests)
endif()
