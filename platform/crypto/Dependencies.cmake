pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
varandels_link(PkgConfig::NETTLE)
