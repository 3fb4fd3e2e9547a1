pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
varandels_link(PkgConfig::SDL2 PkgConfig::FREETYPE)
