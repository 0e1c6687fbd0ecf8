#!/usr/bin/env bash
# Installs what the Windows cross build and its Wine tests need: the MinGW-w64
# toolchain, Wine and a virtual X server from Debian, and static MinGW builds of
# libpng and libjpeg made from Debian's own source packages (Debian ships no MinGW
# builds of them, and its JUCE never compiles its bundled copies).
#
# Idempotent and quiet when everything is there: packages already installed are
# skipped, and the two libraries are rebuilt only when their stamp is missing.
#
#   tools/install-windows-deps.sh [PREFIX]    (default: build/win-deps in the repo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-${VEMO_WIN_DEPS:-$root/build/win-deps}}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  juce-modules-source fst-dev dpf-source googletest
  fonts-open-sans fonts-dejavu-core fonts-wine
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine64 wine xvfb xauth
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# apt-get source needs source entries; add ours beside the binary ones when the
# machine has none (same archive, same suites, same key).
src_list=/etc/apt/sources.list.d/vemo-deb-src.sources
need_src=0
if [ ! -e "$prefix/.stamp-libs" ] && ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  if [ $need_src -eq 1 ]; then
    echo "Adding Debian source entries: $src_list"
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# ---------------------------------------------------------------------------------
# libpng and libjpeg for MinGW, static, into $prefix/{include,lib}.
stamp="$prefix/.stamp-libs"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# The stamp names the toolchain file it was built with; a changed one rebuilds.
toolchain_sum=$(md5sum "$toolchain" | cut -d' ' -f1)
if [ -e "$stamp" ] && grep -q "toolchain=$toolchain_sum" "$stamp" \
   && [ -e "$prefix/lib/libpng.a" ] && [ -e "$prefix/lib/libjpeg.a" ]; then
  exit 0
fi

echo "Building static MinGW libpng and libjpeg into $prefix"
work="$prefix/src"
rm -rf "$work" "$prefix/include" "$prefix/lib" "$prefix/bin" "$prefix/share"
mkdir -p "$work"
log="$prefix/build.log"
: >"$log"
fail() { echo "install-windows-deps: $1 (see $log)" >&2; tail -n 30 "$log" >&2; exit 1; }

# The newest version whose source the mirror has: a security update's source is not
# always there when its binaries are, so older versions are tried in turn.
fetch_source() { # source package
  local version
  for version in $(apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -rV -u); do
    if (cd "$work" && apt-get source -qq --download-only "$1=$version" >>"$log" 2>&1); then
      echo "$1=$version"
      return 0
    fi
    rm -f "$work/$1"_*
  done
  return 1
}
png_version=$(fetch_source libpng1.6) || fail "no source of libpng1.6 could be fetched"
jpeg_version=$(fetch_source libjpeg-turbo) || fail "no source of libjpeg-turbo could be fetched"
(cd "$work" && for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >>"$log" 2>&1; done) \
  || fail "unpacking the source packages failed"
png_src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
jpeg_src=$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)
[ -n "$png_src" ] && [ -n "$jpeg_src" ] || fail "source folders not found"

common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DVEMO_WIN_DEPS_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

cmake -S "$png_src" -B "$work/build-png" "${common[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >>"$log" 2>&1 || fail "configuring libpng failed"
cmake --build "$work/build-png" --target install >>"$log" 2>&1 || fail "building libpng failed"

# No SIMD: it needs nasm and buys nothing for the few images the editor decodes.
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${common[@]}" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JPEG8=OFF -DWITH_ARITH_DEC=ON -DWITH_ARITH_ENC=ON >>"$log" 2>&1 || fail "configuring libjpeg failed"
cmake --build "$work/build-jpeg" --target install >>"$log" 2>&1 || fail "building libjpeg failed"

# JUCE includes the library inside a namespace of its own, after <windows.h>; the stock
# jconfig.h then skips its `boolean` typedef (rpcndr.h has one at global scope), and
# the namespace has none. Declare it always: both name unsigned char, so the two agree.
jconfig="$prefix/include/jconfig.h"
[ -e "$jconfig" ] || fail "jconfig.h was not installed"
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/c\typedef unsigned char boolean;  /* always, also after rpcndr.h */' "$jconfig"
grep -q '^typedef unsigned char boolean;' "$jconfig" || fail "could not adjust jconfig.h"
# JUCE's JPEG reader also includes the library's internal header.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

# The static library names JUCE's link line and our CMake look for.
[ -e "$prefix/lib/libpng.a" ] || cp "$(ls "$prefix"/lib/libpng16*.a | head -n1)" "$prefix/lib/libpng.a"
for f in include/png.h include/jpeglib.h include/jpegint.h lib/libpng.a lib/libjpeg.a; do
  [ -e "$prefix/$f" ] || fail "missing $prefix/$f"
done

rm -rf "$work"
echo "$png_version $jpeg_version toolchain=$toolchain_sum" >"$stamp"
echo "Static MinGW libpng and libjpeg ready in $prefix"
