pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
varandels_link(PkgConfig::SDL2)
