# NEWS as the software centres' listing and the Debian changelog take it, and the
# mistakes in it that stop the build, each named (cmake -DTOP=... -DWORK=... -P this).
# Each case is run in a cmake of its own, as a mistake ends the script that meets it.
include("${TOP}/packaging/release_notes.cmake")
if(DEFINED NEWS)
  zym_read_news("${NEWS}" 1.0.0)
  zym_releases_metainfo(metainfo)
  zym_releases_debian_changelog(changelog 1 "Name <name@example.org>")
  message("${metainfo}${changelog}")
  return()
endif()

# NEWS, then a text its output must hold (for a mistake: its error); SEMI stands for a
# semicolon, which would split this list.
set(cases
  "heading\n\n1.0.0 (2026-12-23)\n  * oneSEMI a & <b>\n    more\n  * two\n\n0.9 (2026-01-02)\n  * old\n"
  "<li>oneSEMI a &ampSEMI &ltSEMIb&gtSEMI more</li>"
  "1.0.0 (2026-12-23)\n  * oneSEMI a\n    more\n\n0.9 (2026-01-02)\n  * old\n"
  "zymborks (1.0.0-1) unstableSEMI urgency=medium\n\n  * oneSEMI a\n    more\n\n -- Name <name@example.org>  Wed, 23 Dec 2026 00:00:00 +0000\n\nzymborks (0.9-1)"
  "1.0.0 (2026-12-23)\n  * one\n\n0.9 (2026-01-02)\n  * old\n"
  "<release version=\"0.9\" date=\"2026-01-02\">"
  "1.0.0 (2026-12-23)\n * one\n"
  "NEWS:2: neither a release"
  "1.0.0 (2026-12-23)\n      * one\n"
  "NEWS:2: neither a release"
  "1.1.0 (2026-12-23)\n  * one\n"
  "the newest release is 1.1.0, and the project's version is 1.0.0"
  "1.0.0 (2026-12-23)\n\n0.9 (2026-01-02)\n  * old\n"
  "release 1.0.0 has no notes"
  "1.0.0 2026-12-23\n  * one\n"
  "no release")
string(ASCII 59 semicolon)
set(failed "")
while(cases)
  list(POP_FRONT cases news expected)
  string(REPLACE "SEMI" "${semicolon}" news "${news}")
  string(REPLACE "SEMI" "${semicolon}" expected "${expected}")
  file(WRITE "${WORK}/NEWS" "${news}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DTOP=${TOP} -DNEWS=${WORK}/NEWS -P "${CMAKE_CURRENT_LIST_FILE}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE out WORKING_DIRECTORY "${WORK}")
  # CMake's errors wrap their lines: the words are compared.
  string(REGEX REPLACE "[ \n]+" " " flat_out "${out}")
  string(REGEX REPLACE "[ \n]+" " " flat_expected "${expected}")
  string(FIND "${flat_out}" "${flat_expected}" at)
  if(at EQUAL -1)
    string(APPEND failed "\n--- NEWS:\n${news}--- wanted:\n${expected}\n--- got:\n${out}")
  endif()
endwhile()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
