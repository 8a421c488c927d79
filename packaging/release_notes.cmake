# The release notes of NEWS, read once for every file that lists them (the software
# centres' listing, the Debian changelog). zym_read_news(FILE VERSION) sets, in the
# caller's scope, ZYM_RELEASES (the versions, newest first) and, for each version V,
# ZYM_RELEASE_V_DATE (YYYY-MM-DD) and ZYM_RELEASE_V_NOTES (its notes, each as the lines
# NEWS holds, the first still starting "  * "). A line that is none of these, a release
# with no notes, or a newest release other than VERSION (the project's) stops the build
# naming the line: the listing and the package would otherwise ship other notes than
# the ones written.
function(zym_read_news file version)
  file(READ "${file}" text)
  # CMake's lists are split at semicolons, which the notes may hold: they are carried
  # as a character no note holds and put back by zym_note_text.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(releases "")
  set(number 0)
  set(in_heading TRUE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9])\\)$")
      set(release "${CMAKE_MATCH_1}")
      list(APPEND releases "${release}")
      set(ZYM_RELEASE_${release}_DATE "${CMAKE_MATCH_3}")
      set(ZYM_RELEASE_${release}_NOTES "")
      set(in_heading FALSE)
    elseif(in_heading OR line STREQUAL "")
    elseif(line MATCHES "^  \\* [^ ]")
      list(APPEND ZYM_RELEASE_${release}_NOTES "${line}")
    elseif(line MATCHES "^    [^ ]" AND ZYM_RELEASE_${release}_NOTES)
      list(POP_BACK ZYM_RELEASE_${release}_NOTES note)
      list(APPEND ZYM_RELEASE_${release}_NOTES "${note}\n${line}")
    else()
      message(FATAL_ERROR "${file}:${number}: neither a release \"VERSION (YYYY-MM-DD)\", a note (two spaces, "
                          "\"* \" and its text) nor a note's next line (four spaces): \"${line}\"")
    endif()
  endforeach()
  if(NOT releases)
    message(FATAL_ERROR "${file}: no release \"VERSION (YYYY-MM-DD)\" in it")
  endif()
  list(GET releases 0 newest)
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "${file}: the newest release is ${newest}, and the project's version is ${version}")
  endif()
  foreach(release IN LISTS releases)
    if(NOT ZYM_RELEASE_${release}_NOTES)
      message(FATAL_ERROR "${file}: release ${release} has no notes")
    endif()
    set(ZYM_RELEASE_${release}_DATE "${ZYM_RELEASE_${release}_DATE}" PARENT_SCOPE)
    set(ZYM_RELEASE_${release}_NOTES "${ZYM_RELEASE_${release}_NOTES}" PARENT_SCOPE)
  endforeach()
  set(ZYM_RELEASES "${releases}" PARENT_SCOPE)
endfunction()

# One note as text on one line ("First release: the whole game ..."), its semicolons back.
function(zym_note_text note out)
  string(REGEX REPLACE "^  \\* " "" note "${note}")
  string(REGEX REPLACE "\n +" " " note "${note}")
  string(ASCII 31 semicolon)
  string(REPLACE "${semicolon}" ";" note "${note}")
  set(${out} "${note}" PARENT_SCOPE)
endfunction()

# The <release> elements of the software centres' listing, from zym_read_news's releases.
function(zym_releases_metainfo out)
  set(xml "")
  foreach(release IN LISTS ZYM_RELEASES)
    string(APPEND xml "    <release version=\"${release}\" date=\"${ZYM_RELEASE_${release}_DATE}\">\n"
                      "      <description>\n        <ul>\n")
    foreach(note IN LISTS ZYM_RELEASE_${release}_NOTES)
      zym_note_text("${note}" text)
      string(REPLACE "&" "&amp;" text "${text}")
      string(REPLACE "<" "&lt;" text "${text}")
      string(REPLACE ">" "&gt;" text "${text}")
      string(APPEND xml "          <li>${text}</li>\n")
    endforeach()
    string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
  endforeach()
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# The Debian changelog of the package, one entry a release, each of the Debian
# revision given and signed by MAINTAINER at midnight of its day.
function(zym_releases_debian_changelog out revision maintainer)
  string(ASCII 31 semicolon)
  set(changelog "")
  foreach(release IN LISTS ZYM_RELEASES)
    execute_process(COMMAND date -u -R -d "${ZYM_RELEASE_${release}_DATE}" OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "zymborks (${release}-${revision}) unstable; urgency=medium\n\n")
    foreach(note IN LISTS ZYM_RELEASE_${release}_NOTES)
      string(REPLACE "${semicolon}" ";" note "${note}")
      string(APPEND changelog "${note}\n")
    endforeach()
    string(APPEND changelog "\n -- ${maintainer}  ${date}\n\n")
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
  set(${out} "${changelog}" PARENT_SCOPE)
endfunction()
