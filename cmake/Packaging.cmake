# What `cmake --install` puts in a prefix and how `cpack -G DEB` packs it: the two programs a
# player or an author runs, their manual pages, and a desktop entry that opens a game folder from
# the file manager. make-demo, bare-loop, the tests and the benchmarks are for working on the
# player and stay in the build folder.
include(GNUInstallDirs)

set(PLAYER_DESKTOP_ID org.lanternfox.Player)
set(PLAYER_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS player player-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The player is a game, so its page is in section 6; player-data is an ordinary command.
install(FILES ${PLAYER_PACKAGING_DIR}/player.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PLAYER_PACKAGING_DIR}/player-data.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PLAYER_PACKAGING_DIR}/${PLAYER_DESKTOP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PLAYER_PACKAGING_DIR}/${PLAYER_DESKTOP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# project() names no version yet; until it does, packages are numbered from 0.1.0.
if(PROJECT_VERSION)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
else()
  set(CPACK_PACKAGE_VERSION 0.1.0)
endif()
set(CPACK_PACKAGE_NAME player)
set(CPACK_PACKAGE_VENDOR "Lanternfox")
set(CPACK_PACKAGE_CONTACT "Player developers <player@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for role-playing games made with a construction kit")
set(CPACK_PACKAGE_DESCRIPTION
  "Plays a role-playing game folder (database, maps, pictures, music and\n\
movies) full screen or in a window, or headless with scripted input for\n\
testing. player-data shows how the player reads a game's data files,\n\
pictures and music.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Depends line comes from the libraries the binaries are linked with (dpkg-shlibdeps), plus
# what the player opens by path: without the shinonome bitmap fonts it cannot draw text at all,
# while without the default SoundFont only MIDI music falls silent.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-shinonome")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont")

set(CPACK_GENERATOR DEB)
include(CPack)
