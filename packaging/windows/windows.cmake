# The Windows build (make windows): the programs link their C++ and C runtimes
# statically, so that SDL2.dll is the one library beside them; no console window opens
# for the game. `cmake --install` lays out the folder that the zip and the
# installer hold.
enable_language(RC)

# The game's icon, every size the desktop's icon theme has, drawn by the icon tool.
include(app/icon_gen/host_build.cmake)
set(ZYM_ICO "${CMAKE_CURRENT_BINARY_DIR}/generated/zymborks.ico")
add_custom_command(OUTPUT "${ZYM_ICO}" COMMAND "${ZYM_HOST_ICON_GEN}" ico "${ZYM_ICO}" ${ZYM_ICON_SIZES}
                   DEPENDS "${ZYM_HOST_ICON_GEN}" COMMENT "Drawing the Windows icon")
# The installer's side picture, by the same tool.
set(ZYM_SIDE_PICTURE "${CMAKE_CURRENT_BINARY_DIR}/generated/installer.bmp")
add_custom_command(OUTPUT "${ZYM_SIDE_PICTURE}" COMMAND "${ZYM_HOST_ICON_GEN}" installer "${ZYM_SIDE_PICTURE}"
                   DEPENDS "${ZYM_HOST_ICON_GEN}" COMMENT "Drawing the installer's side picture")
# One target for both: two would each build the tool, at once in a parallel build. For
# the same reason it comes after the services, whose target makes the glyph table the
# tool is built with.
add_custom_target(windows_pictures ALL DEPENDS "${ZYM_ICO}" "${ZYM_SIDE_PICTURE}")
add_dependencies(windows_pictures zym_services)
# Who holds the copyright, as the licence says it.
file(STRINGS LICENSE ZYM_COPYRIGHT REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" ZYM_AUTHORS "${ZYM_COPYRIGHT}")
string(APPEND ZYM_COPYRIGHT "; MIT licence, the programs as a whole under the GNU GPL version 2 (licences.txt)")
set(ZYM_MANIFEST "${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/zymborks.manifest")
set(ZYM_DESCRIPTION_zymborks "The Zymborks")
set(ZYM_DESCRIPTION_zymborks-sim "The Zymborks without a window, played by a script")
foreach(ZYM_PROGRAM zymborks zymborks-sim)
  # No link time in the header, nothing but the code: the same bytes from every build.
  target_link_options(${ZYM_PROGRAM} PRIVATE -static -s -Wl,--no-insert-timestamp)
  # The manifest (paths in UTF-8, as the game holds them; the monitor's own DPI), the
  # icon and the version information.
  set(ZYM_DESCRIPTION "${ZYM_DESCRIPTION_${ZYM_PROGRAM}}")
  set(resources "${CMAKE_CURRENT_BINARY_DIR}/generated/${ZYM_PROGRAM}.rc")
  configure_file(packaging/windows/resources.rc.in "${resources}" @ONLY)
  target_sources(${ZYM_PROGRAM} PRIVATE "${resources}")
  add_dependencies(${ZYM_PROGRAM} windows_pictures)
  set_source_files_properties("${resources}" PROPERTIES OBJECT_DEPENDS "${ZYM_ICO};${ZYM_MANIFEST}")
endforeach()
set_target_properties(zymborks PROPERTIES WIN32_EXECUTABLE TRUE)
# SDL's WinMain hands the game its command line in UTF-8.
target_link_libraries(zymborks PRIVATE SDL2::SDL2main)

# The licences, as on the page: the note on the game's MIT licence and the GPL-2 of the
# console font its binaries embed, with both texts; then what the programs carry of
# others: SDL2, the runtimes of GCC and mingw-w64, zlib, and the font's own copyright file.
install(FILES packaging/licences.txt DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES /usr/share/common-licenses/GPL-2 DESTINATION . RENAME GPL-2.txt)
install(FILES "${SDL2_DIR}/../../../share/licenses/SDL2/LICENSE.txt" DESTINATION licences RENAME SDL2.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME gcc-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences RENAME mingw-w64-runtime.txt)
install(FILES /usr/share/doc/libz-mingw-w64-dev/copyright DESTINATION licences RENAME zlib.txt)
install(FILES /usr/share/doc/console-data/copyright DESTINATION licences RENAME console-data.txt)

# The README for Windows players, in the line ends Notepad has always shown.
configure_file(packaging/windows/README.txt.in generated/README.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS zymborks RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:SDL2::SDL2> "${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt" DESTINATION .)
# The runner is a console program, which a curious double-click only flashes: apart.
install(TARGETS zymborks-sim RUNTIME DESTINATION tools)

# What the installer (zymborks.nsi) takes from here: the version, the publisher, the
# icon, its side picture, and the licences' note with each paragraph on one line, so
# that the licence page, which wraps its text to its width, wraps it once.
file(READ packaging/licences.txt ZYM_LICENCE_PAGE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/licences.txt)
string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" ZYM_LICENCE_PAGE "${ZYM_LICENCE_PAGE}")
string(REPLACE "\n" "\r\n" ZYM_LICENCE_PAGE "${ZYM_LICENCE_PAGE}")
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/generated/licence-page.txt" "${ZYM_LICENCE_PAGE}")
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/generated/installer.nsh"
     "!define VERSION \"${PROJECT_VERSION}\"\n!define PUBLISHER \"${ZYM_AUTHORS}\"\n!define ICON \"${ZYM_ICO}\"\n"
     "!define SIDE_PICTURE \"${ZYM_SIDE_PICTURE}\"\n"
     "!define LICENCE_PAGE \"${CMAKE_CURRENT_BINARY_DIR}/generated/licence-page.txt\"\n")
