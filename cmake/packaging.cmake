# What `cmake --install` puts in place and `cpack` packs: on Linux a .deb with
# the program, its manual page, VELDRANK.TXT, the README, the copyright and
# changelog files and the demo's RHP scripts as examples (under /usr); for
# Windows a .zip with veldrank.exe, VELDRANK.TXT, the README, the licence and
# the example scripts, whose files unpack straight into the folder it is
# unpacked in: the program's own folder.
set(CMAKE_INSTALL_DOCDIR share/doc/veldrank CACHE PATH "Documentation folder")
include(GNUInstallDirs)

file(GLOB veldrank_examples ${PROJECT_SOURCE_DIR}/demo/*.rhp)
if(WIN32)
  install(TARGETS veldrank RUNTIME DESTINATION .)
  install(FILES README.md LICENSE ${VELDRANK_TEXT_MANUAL} DESTINATION .)
  install(FILES docs/player-rankings.png docs/player-rankings-page.png DESTINATION docs)
  install(FILES ${veldrank_examples} DESTINATION examples)
else()
  install(TARGETS veldrank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${VELDRANK_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md docs/debian/copyright ${VELDRANK_DEBIAN_CHANGELOG}
                ${VELDRANK_TEXT_MANUAL} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES docs/player-rankings.png docs/player-rankings-page.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  install(FILES ${veldrank_examples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

set(CPACK_PACKAGE_NAME veldrank)
set(CPACK_PACKAGE_VENDOR "VeldRank developers")
# The same contact as in docs/debian/changelog and docs/debian/copyright.
set(CPACK_PACKAGE_CONTACT "VeldRank developers <veldrank@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "statistics bulletins from the files of a Legend of the Red Dragon game")
# Lines of at most 79 characters: the package's control file indents each by one.
set(CPACK_PACKAGE_DESCRIPTION
    "VeldRank writes player rankings and other statistics bulletins for a BBS
that runs the door game Legend of the Red Dragon, as ANSI, plain text and
HTML files, from the game's own files and the sysop's RHP scripts.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Read by cpack as it packs: the time of the source's last commit as every
# packed file's time (SOURCE_DATE_EPOCH, unless it is set already), so that
# two packings of one commit give the same bytes.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_time.cmake.in
               ${CMAKE_BINARY_DIR}/package_time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_time.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME veldrank-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The libraries the program needs, as dpkg finds them; where dpkg's tool is
  # missing, those of the C++ runtime it is built with.
  find_program(VELDRANK_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(VELDRANK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()
include(CPack)
