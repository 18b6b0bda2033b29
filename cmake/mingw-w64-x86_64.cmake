# Cross build for 64-bit Windows with Debian's mingw-w64 compiler, in its
# POSIX-threads variant (std::thread and std::mutex need it):
#   cmake -S . -B build-mingw -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that carry their run-time libraries run anywhere, Wine included,
# without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run through Wine when CTest starts them.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TRELVIX_WINE NAMES wine wine64)
  if(TRELVIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TRELVIX_WINE})
  endif()
endif()

# Header-only and source-only packages of the build machine that a Windows
# build can use as they are.
set(TRELVIX_JSON_INCLUDE /usr/include CACHE PATH "")
set(TRELVIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "")
