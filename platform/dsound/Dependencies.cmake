pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
varandels_link(PkgConfig::OPENAL)
