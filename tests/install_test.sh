#!/bin/sh
# What a packager gets: `cmake --install` and the .deb from `cpack -G DEB` each
# hold the binary, its man page and the licence as Debian's copyright file,
# and the installed binary answers "uci".
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

answers_uci() {
  printf 'uci\nquit\n' | "$1" | grep -qx uciok || { echo "$1 does not answer uci"; exit 1; }
  [ "$("$1" uci | tail -n 1)" = uciok ] || { echo "$1 uci on the command line"; exit 1; }
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
answers_uci "$scratch/prefix/bin/varnok"
[ -s "$scratch/prefix/share/man/man6/varnok.6" ] || { echo "no man page installed"; exit 1; }
grep -q "MIT License" "$scratch/prefix/share/doc/varnok/copyright" || { echo "no licence installed"; exit 1; }

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
  deb=$(ls "$scratch"/varnok_*.deb)
  dpkg-deb -f "$deb" Package Version Section
  dpkg-deb -x "$deb" "$scratch/root"
  answers_uci "$scratch/root/usr/bin/varnok"
  [ -s "$scratch/root/usr/share/man/man6/varnok.6" ] || { echo "no man page in the package"; exit 1; }
  grep -q "MIT License" "$scratch/root/usr/share/doc/varnok/copyright" || { echo "no copyright file in the package"; exit 1; }
fi
echo "install and package: ok"
