# Third-party libraries, found once for every target.
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
# Fonts, shaping and raster drawing of the os layer.
pkg_check_modules(QUARN_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(QUARN_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(QUARN_FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(QUARN_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft)
