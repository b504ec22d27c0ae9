#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_ttf, freetype, libpng, zlib, Recast/Detour,
# SQLite) for WebAssembly from Debian's source packages, into a cache outside the checkout, and links
# the header-only libraries (JSON, GLM, CLI11, spdlog/fmt, tinygltf) into a folder of their own.
# The sources come through a source list of this script's own, made from the machine's package
# addresses, so the machine's apt set-up is untouched. A cache whose stamp matches is reused as it is.
#
# Prints the prefix (the folder the web preset points at) on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${MS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mission-shooter/web-deps}
jobs=${MS_JOBS:-4}

# Source packages, at the release's current revision (a stable release's fixed versions, patched only
# for security). The stamp holds this script's hash and the compiler's version: a change to either
# rebuilds the cache; the versions built are written beside the stamp.
SOURCES=(libsdl2 libsdl2-ttf freetype libpng1.6 zlib recastnavigation sqlite3)

emcc_version=$(emcc --version 2>/dev/null | head -1 || true)
if [ -z "$emcc_version" ]; then
  echo "web-deps: emcc not found (scripts/install-deps.sh --web installs emscripten)" >&2
  exit 1
fi
# Debian's emscripten runs its JavaScript optimiser with Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

stamp_text="$(sha256sum "$0" | cut -c1-16) $emcc_version"
prefix=$cache/prefix
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp_text" ]; then
  echo "web-deps: cached build is current" >&2
  echo "$prefix"
  exit 0
fi

echo "web-deps: building into $cache" >&2
rm -rf "$prefix" "$cache/build"
mkdir -p "$cache/src" "$cache/apt/lists/partial" "$cache/build" "$prefix/include" "$prefix/lib"

# --- fetch: a deb-src list from the machine's own package addresses ---------------------------------
srclist=$cache/apt/sources.list
: >"$srclist"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >>"$srclist"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # deb822 stanzas: keep URIs, Suites and Components (and any signing key) with Types deb-src.
  awk -v out="$srclist" '
    function flush() { if (uris != "" && isdeb) { n = split(suites, s, " ");
        for (i = 1; i <= n; i++) print "deb-src " (key != "" ? "[signed-by=" key "] " : "") uris " " s[i] " " comps >> out }
      uris = suites = comps = key = ""; isdeb = 0 }
    /^[[:space:]]*$/ { flush(); next }
    /^Types:/ { isdeb = ($0 ~ /deb([^-]|$)/) }
    /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
    /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
    /^Components:/ { sub(/^Components:[[:space:]]*/, ""); comps = $0 }
    /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); key = $0 }
    END { flush() }' "$f"
done
APT=(-o Dir::Etc::sourcelist="$srclist" -o Dir::Etc::sourceparts=- -o Dir::State::Lists="$cache/apt/lists"
     -o Dir::Cache="$cache/apt/cache" -o APT::Get::List-Cleanup=0)
# As root apt hands downloads to its own user, who cannot write into our cache: keep them ours.
[ "$(id -u)" -ne 0 ] || APT+=(-o APT::Sandbox::User=root)
mkdir -p "$cache/apt/cache/archives/partial"

rm -rf "$cache/src" && mkdir -p "$cache/src" && cd "$cache/src"
apt-get "${APT[@]}" update -qq
apt-get "${APT[@]}" source --download-only -qq "${SOURCES[@]}" >/dev/null
unpack() {  # name -> prints the unpacked folder
  local dsc dir=$cache/build/$1
  dsc=$(ls "$cache/src/$1"_*.dsc | head -1)
  basename "$dsc" .dsc >>"$cache/versions.txt"
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}
: >"$cache/versions.txt"

CFLAGS="-O2"
inc=$prefix/include
lib=$prefix/lib
# compile_lib ARCHIVE COMPILER FLAGS... -- SOURCES...: each source to an object, then the archive.
compile_lib() {
  local archive=$1 cc=$2; shift 2
  local flags=() objs=() f
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done; shift
  for f in "$@"; do
    "$cc" $CFLAGS "${flags[@]}" -c "$f" -o "$f.o"
    objs+=("$f.o")
  done
  rm -f "$archive"
  emar rcs "$archive" "${objs[@]}"
}

# --- zlib: its CMake wants a win32/ folder the Debian tarball lacks, so compile the sources directly ---
d=$(unpack zlib)
cd "$d"
compile_lib "$lib/libz.a" emcc -DHAVE_UNISTD_H -DHAVE_STDARG_H -- adler32.c compress.c crc32.c deflate.c \
  gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
cp zlib.h zconf.h "$inc/"

# --- libpng: the prebuilt configuration header serves, so compile the sources directly ---------------
d=$(unpack libpng1.6)
cd "$d"
cp scripts/pnglibconf.h.prebuilt pnglibconf.h
compile_lib "$lib/libpng16.a" emcc -I"$inc" -DPNG_ARM_NEON_OPT=0 -- png.c pngerror.c pngget.c pngmem.c \
  pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
ln -sf libpng16.a "$lib/libpng.a"
cp png.h pngconf.h pnglibconf.h "$inc/"

# --- freetype: against our zlib, or its bundled copy clashes with zlib's symbols ---------------------
d=$(unpack freetype)
# Debian's freetype source may keep the upstream tree in a subfolder.
ftdir=$d; [ -f "$d/CMakeLists.txt" ] || ftdir=$(dirname "$(find "$d" -maxdepth 2 -name CMakeLists.txt | head -1)")
emcmake cmake -S "$ftdir" -B "$d/_b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_INCLUDE_DIR="$inc" -DZLIB_LIBRARY="$lib/libz.a" \
  >"$cache/freetype.log"
cmake --build "$d/_b" -j "$jobs" >>"$cache/freetype.log"
cmake --install "$d/_b" >>"$cache/freetype.log"

# --- SDL2: its own port downloads sources, so build Debian's with emcmake (configure takes minutes) ---
d=$(unpack libsdl2)
emcmake cmake -S "$d" -B "$d/_b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$cache/sdl2.log"
cmake --build "$d/_b" -j "$jobs" >>"$cache/sdl2.log"
cmake --install "$d/_b" >>"$cache/sdl2.log"

# --- SDL2_ttf: one source file over freetype --------------------------------------------------------
d=$(unpack libsdl2-ttf)
cd "$d"
compile_lib "$lib/libSDL2_ttf.a" emcc -I"$inc" -I"$inc/SDL2" -I"$inc/freetype2" -- SDL_ttf.c
cp SDL_ttf.h "$inc/SDL2/"

# --- Recast/Detour: the three libraries the navigation uses, headers where Debian puts them ----------
d=$(unpack recastnavigation)
mkdir -p "$inc/recastnavigation"
for part in Recast Detour DetourCrowd; do
  cd "$d/$part/Source"
  compile_lib "$lib/lib$part.a" em++ -I../Include -I"$d/Recast/Include" -I"$d/Detour/Include" -- *.cpp
  cp ../Include/*.h "$inc/recastnavigation/"
done

# --- SQLite: the amalgamation made in the source tree (needs tclsh), one thread, no extensions -------
d=$(unpack sqlite3)
mkdir -p "$d/_b" && cd "$d/_b"
../configure >"$cache/sqlite.log"
make -j "$jobs" sqlite3.c >>"$cache/sqlite.log"
compile_lib "$lib/libsqlite3.a" emcc -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -- sqlite3.c
cp sqlite3.h sqlite3ext.h "$inc/"
cd "$cache"

# --- header-only libraries: links to just those headers, never the whole system include folder -------
hdr=$prefix/headers
mkdir -p "$hdr"
for h in nlohmann glm CLI spdlog fmt tiny_gltf.h; do
  [ -e "/usr/include/$h" ] || { echo "web-deps: /usr/include/$h missing (scripts/install-deps.sh)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$hdr/$h"
done

rm -rf "$cache/build"
cp "$cache/versions.txt" "$prefix/versions.txt"
echo "$stamp_text" >"$prefix/.stamp"
echo "web-deps: done" >&2
echo "$prefix"
