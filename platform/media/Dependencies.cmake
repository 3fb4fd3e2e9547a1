pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
varandels_link(PkgConfig::FFMPEG)
