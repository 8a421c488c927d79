# The Windows build (make windows): the programs link their C++ and C runtimes
# statically, so that SDL2.dll is the one library beside them; no console window opens
# for the game. `cmake --install` lays out the folder that the zip and the
# installer hold.
enable_language(RC)
foreach(program zymborks zymborks-sim)
  # No link time in the header, nothing but the code: the same bytes from every build.
  target_link_options(${program} PRIVATE -static -s -Wl,--no-insert-timestamp)
  # Paths in UTF-8, as the game holds them, for every file the C runtime opens.
  target_sources(${program} PRIVATE packaging/windows/utf8.rc)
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
install(TARGETS zymborks zymborks-sim RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:SDL2::SDL2> "${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt" DESTINATION .)
