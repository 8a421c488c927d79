#!/bin/sh
# SDL2 for Windows: Debian's own source package of the version the Linux build uses,
# built with its CMake for mingw-w64 and installed into OUT/sdl2. Nothing but Debian's
# archive is asked for anything.
#   build_sdl2.sh OUT JOBS
set -eu
out=$1 jobs=$2
here=$(cd "$(dirname "$0")" && pwd)
version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
# Built once: reused while the Linux build's version stays the same.
if [ "$(cat "$out/sdl2/version" 2>/dev/null)" = "$version" ]; then exit 0; fi

# apt-get source needs a deb-src entry: one beside Debian's own, with its URIs and suites.
if ! grep -Eqs '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
       /etc/apt/sources.list.d/*.sources; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    add="sed -n '/^Types:/s/.*/Types: deb-src/;p' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/debian-src.sources"
  else
    add="sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/debian-src.list"
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "SDL2 is built from Debian's source package, which needs a deb-src entry. Run:"
    echo "  sudo sh -c \"$add\""
    echo "  sudo apt-get update"
    exit 1
  fi
  echo "Adding Debian's source entries: $add"
  sh -c "$add"
  apt-get update -q
fi

rm -rf "$out/sdl2-source" "$out/sdl2-build" "$out/sdl2"
mkdir -p "$out/sdl2-source"
(cd "$out/sdl2-source" && apt-get source -q "libsdl2=$version")
source=$(find "$out/sdl2-source" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*')
# The build folder's name must not reach the DLL: the zip is the same from any clone.
cmake -S "$source" -B "$out/sdl2-build" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$out/sdl2" \
  -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=SDL2" \
  -DCMAKE_SHARED_LINKER_FLAGS="-s -Wl,--no-insert-timestamp"
cmake --build "$out/sdl2-build" -j "$jobs"
cmake --install "$out/sdl2-build"
echo "$version" > "$out/sdl2/version"
