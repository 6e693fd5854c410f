# What `cmake --install` puts where, and the Debian package CPack makes of it
# (`cpack -G DEB` in the build folder writes torvik_<version>_<arch>.deb).
# Only the game is installed: the binary, its assets, the desktop entry and the icon. Tests,
# benchmarks, generators and the static libraries have no install rules.
include(GNUInstallDirs)

# A game's binary goes to <prefix>/games, as Debian keeps games; the assets stay beside it in
# <prefix>/share/torvik/assets, where src/app/app_paths.cpp looks from the running binary.
set(TORVIK_INSTALL_GAMESDIR games)
install(TARGETS torvik RUNTIME DESTINATION ${TORVIK_INSTALL_GAMESDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/torvik/assets)
install(FILES packaging/torvik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The desktop entry starts the binary by its full path, so it works whatever the session's PATH
# (not every one has /usr/games in it). The prefix is known only at install time (cpack installs
# with /usr, a plain `cmake --install` with its own), so the entry is written then.
install(CODE "set(torvik_desktop_source \"${CMAKE_CURRENT_SOURCE_DIR}/packaging/torvik.desktop\")
  set(torvik_staging \"${CMAKE_CURRENT_BINARY_DIR}/packaging\")
  set(torvik_gamesdir \"${TORVIK_INSTALL_GAMESDIR}\")
  set(torvik_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  file(READ "${torvik_desktop_source}" entry)
  string(REGEX REPLACE "\nExec=torvik\n" "\nExec=${CMAKE_INSTALL_PREFIX}/${torvik_gamesdir}/torvik\n" exec_entry "${entry}")
  if(exec_entry STREQUAL entry)
    message(FATAL_ERROR "${torvik_desktop_source} has no line Exec=torvik to point at the installed binary")
  endif()
  # A name of its own for each install, as two may run at once (a package test beside a user's cpack).
  string(RANDOM LENGTH 12 staged)
  set(staged "${torvik_staging}/torvik-${staged}.desktop")
  file(WRITE "${staged}" "${exec_entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${torvik_datadir}/applications" TYPE FILE RENAME torvik.desktop FILES "${staged}")
  file(REMOVE "${staged}")
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TORVIK SIMULATOR developers")
set(CPACK_PACKAGE_CONTACT "TORVIK SIMULATOR developers <dev@torvik.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "open-city driving game about one classic sedan")
set(CPACK_PACKAGE_DESCRIPTION "TORVIK SIMULATOR (Симулятор Торвика) is a single-player open-city game.
The player walks the city, gets into a classic sedan and drives it, picks up
money and hidden secret packs, buys houses, upgrades and tunes the car in a
garage and meets the city's pedestrians. Every text is in Russian and English.")
# The install runs with DESTDIR set and the real prefix, so the desktop entry above names
# /usr/games/torvik and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# A source package (`make package_source`) is the checkout without git's data and the build
# folders that .gitignore names.
set(CPACK_SOURCE_GENERATOR TXZ)
# (Escaped twice: the patterns are written into CPack's own configuration files, then read as regexes.)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build/" "/build-[^/]*/" "/compile_commands\\\\.json$")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Debian 12 packages of the libraries the binary links, and the fonts the interface loads
# from the system. Declared by hand rather than left to dpkg-shlibdeps (a build tool the game does
# not otherwise need); the package test maps every library the packaged binary links (its NEEDED
# entries) to the package that holds it and fails on one missing here. The minimum versions are those dpkg-shlibdeps gives for this
# binary on Debian 12.
set(torvik_depends
  "libc6 (>= 2.35)" "libstdc++6 (>= 12)" "libgcc-s1 (>= 3.0)"
  "libsdl2-2.0-0 (>= 2.0.12)" "libsdl2-ttf-2.0-0 (>= 2.0.15)" "libepoxy0 (>= 1.0)" "libopenal1 (>= 1.14)"
  "libbullet3.24 (>= 3.24+dfsg)" "librecast1 (>= 1.5.1+git20210215.e75adf8)" "libsqlite3-0 (>= 3.7.15)"
  "libcurl4 (>= 7.68.0)" "fonts-dejavu-core")
if(TORVIK_SANITIZE)
  # A sanitized build is for testing, but its package still names what it loads.
  list(APPEND torvik_depends libasan8 libubsan1)
endif()
list(JOIN torvik_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
