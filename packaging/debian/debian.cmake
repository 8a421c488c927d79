# The debian/ folder of the Debian source package, written into DIR (make deb-src runs
# cmake -DDIR=... -P packaging/debian/debian.cmake): the control file, the rules, the
# copyright file, the watch file and the upstream metadata from the templates beside
# this file with the version and the settings filled in, the changelog from NEWS, and
# the lintian overrides as they are.
cmake_minimum_required(VERSION 3.20)
set(top "${CMAKE_CURRENT_LIST_DIR}/../..")
include("${top}/packaging/settings.cmake")
include("${top}/packaging/release_notes.cmake")
file(STRINGS "${top}/CMakeLists.txt" project REGEX "^project\\(zymborks VERSION ")
string(REGEX REPLACE ".* VERSION ([0-9.]+).*" "\\1" PROJECT_VERSION "${project}")
# The package's own revision: a new one for each change of the packaging alone.
set(ZYM_DEBIAN_REVISION 1)

zym_read_news("${top}/NEWS" "${PROJECT_VERSION}")
zym_releases_debian_changelog(changelog ${ZYM_DEBIAN_REVISION} "${ZYM_MAINTAINER}")
file(WRITE "${DIR}/changelog" "${changelog}")
foreach(file control copyright watch upstream/metadata)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${file}.in" "${DIR}/${file}" @ONLY)
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/rules.in" "${DIR}/rules" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY "${CMAKE_CURRENT_LIST_DIR}/zymborks.lintian-overrides" DESTINATION "${DIR}")
file(WRITE "${DIR}/source/format" "3.0 (quilt)\n")
