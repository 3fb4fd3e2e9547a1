pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
varandels_link(PkgConfig::MINIZIP ZLIB::ZLIB)
