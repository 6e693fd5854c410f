# Libraries behind the platform folders. Each kind keeps its lines in its own block; a library is
# linked PRIVATE to the folder that wraps it, so no other folder can include it by accident.

# --- physics (Bullet): only src/platform/physics includes it ---
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(torvik_physics PRIVATE PkgConfig::BULLET)
# --- end physics ---

# --- nav (Recast/Detour): only src/platform/nav includes it ---
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
target_include_directories(torvik_nav PRIVATE ${RECAST_INCLUDE_DIR})
target_link_libraries(torvik_nav PRIVATE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
# --- end nav ---

# --- window, render, ui, input, audio: SDL2, SDL2_ttf, libepoxy, OpenAL Soft ---
# Only render includes GL (epoxy); only audio includes OpenAL; SDL serves the window and input,
# SDL2_ttf the interface's glyphs.
pkg_check_modules(TORVIK_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TORVIK_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(TORVIK_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(TORVIK_OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(torvik_window PRIVATE PkgConfig::TORVIK_SDL2)
target_link_libraries(torvik_input PRIVATE PkgConfig::TORVIK_SDL2)
target_link_libraries(torvik_ui PRIVATE PkgConfig::TORVIK_SDL2_TTF)
target_link_libraries(torvik_render PRIVATE PkgConfig::TORVIK_EPOXY)
target_link_libraries(torvik_audio PRIVATE PkgConfig::TORVIK_OPENAL)
# --- end window, render, ui, input, audio ---


# --- web (libcurl): only src/platform/web includes it ---
pkg_check_modules(TORVIK_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(torvik_web PRIVATE PkgConfig::TORVIK_CURL)
# --- end web ---
