# The icon tool for a cross build (the page, Windows): it runs at build time, so it is
# built for this machine with its compiler, as the glyph table's generator is. Included
# where the icons are drawn, so that its rule is in the same folder as theirs.
set(ZYM_HOST_ICON_GEN "${PROJECT_BINARY_DIR}/icon_gen")
set(ZYM_ICON_GEN_SOURCES app/icon_gen/main.cpp scene/icon.cpp services/draw_string.cpp services/raster.cpp
                         services/references.cpp backends/sim/media.cpp)
list(TRANSFORM ZYM_ICON_GEN_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
set(ZYM_ICON_GEN_HEADERS ${ZYM_ICON_GEN_SOURCES})
list(TRANSFORM ZYM_ICON_GEN_HEADERS PREPEND "CXX;")
add_custom_command(
  OUTPUT "${ZYM_HOST_ICON_GEN}"
  COMMAND "${ZYM_HOST_CXX}" -std=c++20 -O2 -I "${PROJECT_SOURCE_DIR}" -o "${ZYM_HOST_ICON_GEN}"
          ${ZYM_ICON_GEN_SOURCES} "${ZYM_GLYPHS_CPP}" -lz
  DEPENDS ${ZYM_ICON_GEN_SOURCES} "${ZYM_GLYPHS_CPP}"
  IMPLICIT_DEPENDS ${ZYM_ICON_GEN_HEADERS}
  COMMENT "Building the icon drawing tool for this machine")
