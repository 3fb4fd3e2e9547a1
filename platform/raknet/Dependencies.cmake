pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
varandels_link(PkgConfig::ENET)
