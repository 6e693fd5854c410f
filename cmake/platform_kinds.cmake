# Libraries behind the platform folders. Each kind keeps its lines in its own block.

# --- physics (Bullet): only src/platform/physics, vehicles and character include it ---
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(torvik_platform PRIVATE PkgConfig::BULLET)
# --- end physics ---

# --- window, render, ui, input, audio: SDL2, SDL2_ttf, libepoxy, OpenAL Soft ---
# Only render includes GL (epoxy); only audio includes OpenAL; SDL serves window, input, render.
pkg_check_modules(TORVIK_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TORVIK_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(TORVIK_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(TORVIK_OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(torvik_platform PRIVATE PkgConfig::TORVIK_SDL2 PkgConfig::TORVIK_SDL2_TTF
  PkgConfig::TORVIK_EPOXY PkgConfig::TORVIK_OPENAL)
# The window smoke test and the render benchmark open an SDL window themselves.
target_link_libraries(torvik_platform INTERFACE PkgConfig::TORVIK_SDL2)

# Desktop entry and icon.
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/torvik.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/torvik.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# --- end window, render, ui, input, audio ---
