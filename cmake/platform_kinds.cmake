# Libraries behind the platform folders. Each kind keeps its lines in its own block.

# --- physics (Bullet): only src/platform/physics, vehicles and character include it ---
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(torvik_platform PRIVATE PkgConfig::BULLET)
# --- end physics ---
