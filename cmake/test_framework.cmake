# GoogleTest for the tests. An installed one is used where there is one; a
# cross build (or any build given VELDRANK_GTEST_SOURCE_DIR) builds it for the
# target from its sources, by default Debian's in /usr/src/googletest (package
# googletest). Sets GTest_FOUND and the targets GTest::gtest_main, GTest::gmock.
set(VELDRANK_GTEST_SOURCE_DIR "" CACHE PATH
    "GoogleTest sources to build the tests with, instead of an installed GoogleTest")
if(NOT VELDRANK_GTEST_SOURCE_DIR AND CMAKE_CROSSCOMPILING
   AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(VELDRANK_GTEST_SOURCE_DIR /usr/src/googletest)
endif()

if(VELDRANK_GTEST_SOURCE_DIR)
  # Built with the project's settings and not installed with the program.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${VELDRANK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target IN ITEMS gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
  set(GTest_FOUND TRUE)
  message(STATUS "GoogleTest: built from ${VELDRANK_GTEST_SOURCE_DIR}")
else()
  find_package(GTest QUIET)
endif()

# A cross build runs its tests under an emulator: Wine for Windows, in a Wine
# prefix of the build's own (tools/wine-run.sh makes it at first use).
if(CMAKE_CROSSCOMPILING AND WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VELDRANK_WINE wine)
  if(VELDRANK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
  else()
    message(STATUS "Wine not found: the Windows tests cannot run here")
  endif()
endif()
