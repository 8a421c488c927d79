# The Windows build (make windows): the programs link their C++ and C runtimes and the
# threads statically, so that SDL2.dll is the one library beside them; no console window
# opens for the game. `cmake --install` lays out the folder that the zip and the
# installer hold.
foreach(program zymborks zymborks-sim)
  # No link time in the header, nothing but the code: the same bytes from every build.
  target_link_options(${program} PRIVATE -static -s -Wl,--no-insert-timestamp)
endforeach()
set_target_properties(zymborks PROPERTIES WIN32_EXECUTABLE TRUE)
# SDL's WinMain hands the game its command line in UTF-8.
target_link_libraries(zymborks PRIVATE SDL2::SDL2main)

# The licences: the game's, the font's that the binaries embed (with where it comes
# from), SDL's, and those of the runtimes and zlib linked into the programs.
set(licences "${CMAKE_CURRENT_BINARY_DIR}/licences")
file(READ /usr/share/doc/console-data/copyright font_origin)
file(READ /usr/share/common-licenses/GPL-2 gpl)
file(WRITE "${licences}/font-GPL-2.txt"
     "The letters and figures of The Zymborks are the glyphs of the 8 x 16 console font\n"
     "${ZYM_CONSOLE_FONT} of Debian's console-data package (version 2:1.12),\n"
     "built into zymborks.exe and zymborks-sim.exe. Its source is Debian's source package\n"
     "console-data (apt-get source console-data, or https://sources.debian.org/src/console-data/).\n"
     "Its copyright file says:\n\n${font_origin}\n"
     "----------------------------------------------------------------------------------\n\n${gpl}")
set(SDL2_LICENCE "${SDL2_DIR}/../../../share/licenses/SDL2/LICENSE.txt")
install(FILES LICENSE DESTINATION licences RENAME zymborks-MIT.txt)
install(FILES "${licences}/font-GPL-2.txt" DESTINATION licences)
install(FILES "${SDL2_LICENCE}" DESTINATION licences RENAME SDL2-zlib.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences RENAME mingw-w64-runtime.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME gcc-runtime.txt)
install(FILES /usr/share/doc/libz-mingw-w64-dev/copyright DESTINATION licences RENAME zlib.txt)

# The README for Windows players, in the line ends Notepad has always shown.
configure_file(app/windows/README.txt.in generated/README.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS zymborks zymborks-sim RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:SDL2::SDL2> "${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt" DESTINATION .)
