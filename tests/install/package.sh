#!/usr/bin/env bash
# Builds the .deb into a folder of the build tree, unpacks it as dpkg would install it and looks at
# what a Debian system gets: the man page gzipped as policy wants, programs without the build's
# debug information, and a program that runs from where the package put it.
# Usage: package.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$build/package-test"
rm -rf "$work"
mkdir -p "$work"
fail() { echo "package test: $*" >&2; exit 1; }
(cd "$build" && cpack -B "$work/out" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; fail "cpack failed"; }
deb=$(echo "$work"/out/unitsim_*.deb)
[ -f "$deb" ] || fail "no .deb in $work/out"
contents=$(dpkg-deb -c "$deb")
grep -q " ./usr/share/man/man1/unitsim.1.gz$" <<<"$contents" || fail "the man page is not in usr/share/man/man1 gzipped"
if grep -q " ./usr/share/man/man1/unitsim.1$" <<<"$contents"; then fail "the man page is there uncompressed too"; fi
control=$(dpkg-deb -f "$deb")
grep -q "^Depends: .*libsdl2" <<<"$control" || fail "no dependencies on the system's libraries: $control"
dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/unitsim usr/lib/libunithost.so usr/lib/unitsim/modules/Backeye.exe.so; do
  if readelf -S "$work/root/$program" | grep -q "\.debug_info"; then fail "$program is not stripped"; fi
done
version=$(UNIT_MODULE_PATH= "$work/root/usr/bin/unitsim" --version)
grep -q "^modules: $work/root/usr/lib/unitsim/modules$" <<<"$version" || fail "the unpacked program: $version"
echo "package test: $(basename "$deb") unpacks and runs"
