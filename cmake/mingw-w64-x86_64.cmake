# The windows preset's toolchain. On Linux: a cross build for 64-bit Windows
# with Debian's mingw-w64 compilers (the POSIX threading model, which the test
# framework's threads need), the tests run under Wine. On Windows itself the
# build is a native one with the compiler the environment gives (Visual C++ or
# mingw-w64), and this file sets nothing.
if(CMAKE_HOST_WIN32)
  return()
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELDRANK_MINGW_PREFIX x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${VELDRANK_MINGW_PREFIX}-gcc-posix ${VELDRANK_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${VELDRANK_MINGW_PREFIX}-g++-posix ${VELDRANK_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${VELDRANK_MINGW_PREFIX}-windres)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "No ${VELDRANK_MINGW_PREFIX}-g++ found: install g++-mingw-w64-x86-64-posix "
                      "(bash tools/install-windows-deps.sh)")
endif()

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VELDRANK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
