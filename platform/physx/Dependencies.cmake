pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
varandels_link(PkgConfig::BULLET)
