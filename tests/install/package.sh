#!/usr/bin/env bash
# Builds the two .deb packages into a folder of the build tree and looks at them as Debian would:
# lintian when it is there (no error), the man pages gzipped as policy wants, programs without the
# build's debug information, the SDK in unitsim-dev alone. Then installs them into a scratch root
# as dpkg unpacks them and runs the keyboard's scripts and a short soak from there, with the
# installed, stripped modules.
# Usage: package.sh BUILD_DIR SOURCE_DIR [SOAK_RUNS]
set -euo pipefail
build="$1"
source="$2"
runs="${3:-50}"
work="$build/package-test"
rm -rf "$work"
mkdir -p "$work"
fail() { echo "package test: $*" >&2; exit 1; }
(cd "$build" && cpack -B "$work/out" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; fail "cpack failed"; }
deb=$(echo "$work"/out/unitsim_*.deb)
dev=$(echo "$work"/out/unitsim-dev_*.deb)
[ -f "$deb" ] || fail "no unitsim .deb in $work/out"
[ -f "$dev" ] || fail "no unitsim-dev .deb in $work/out"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" "$dev" >"$work/lintian.txt" 2>&1 || true
  if grep -q "^E: " "$work/lintian.txt"; then cat "$work/lintian.txt"; fail "lintian reports errors"; fi
else
  echo "package test: lintian is not installed; the packages are not held to Debian's rules"
fi

contents=$(dpkg-deb -c "$deb")
devcontents=$(dpkg-deb -c "$dev")
for file in ./usr/share/man/man1/unitsim.1.gz ./usr/share/doc/unitsim/copyright ./usr/share/doc/unitsim/changelog.gz \
            ./usr/share/doc/unitsim/unitsim.md ./usr/lib/unitsim/host/libunithost.so \
            ./usr/lib/unitsim/host/unitsim_media.so; do
  grep -q " $file$" <<<"$contents" || fail "unitsim has no $file"
done
for file in ./usr/share/man/man1/unitrc.1.gz ./usr/bin/unitrc ./usr/lib/cmake/UnitSDK/UnitSDKConfig.cmake \
            ./usr/include/unit/platform/wince.h ./usr/share/doc/unitsim-dev/copyright; do
  grep -q " $file$" <<<"$devcontents" || fail "unitsim-dev has no $file"
done
for part in ./usr/include/ ./usr/lib/cmake/ ./usr/bin/unitrc ./usr/share/unitsim/fonts/; do
  if grep -q " $part" <<<"$contents"; then fail "unitsim holds $part"; fi
done
if grep -q " ./usr/share/man/man1/unitsim.1$" <<<"$contents"; then fail "the man page is there uncompressed too"; fi
control=$(dpkg-deb -f "$deb")
grep -q "^Depends: .*libsdl2" <<<"$control" || fail "no dependencies on the system's libraries: $control"
grep -q "^Depends: .*fonts-dejavu-core" <<<"$control" || fail "no dependency on the system's font: $control"
grep -q "^Maintainer: .*<.*@.*>" <<<"$control" || fail "the maintainer has no address: $control"
grep -q "^Depends: unitsim (= " <<<"$(dpkg-deb -f "$dev")" || fail "unitsim-dev does not depend on its unitsim"

root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dev" "$root"
for program in usr/bin/unitsim usr/lib/unitsim/host/libunithost.so usr/lib/unitsim/host/unitsim_media.so \
               usr/lib/unitsim/modules/Backeye.exe.so \
               usr/lib/unitsim/modules/Digipad.dll.so; do
  if readelf -S "$root/$program" | grep -q "\.debug_info\|\.symtab"; then fail "$program is not stripped"; fi
done
version=$(UNIT_MODULE_PATH= "$root/usr/bin/unitsim" --version)
grep -q "^modules: $root/usr/lib/unitsim/modules$" <<<"$version" || fail "the unpacked program: $version"

# The scripts that type on the keyboard, and a short soak, from the installed program.
cd "$source/tests/scenarios"
UNIT_MODULE_PATH= "$root/usr/bin/unitsim" run --no-progress --shots "$work/shots" keyboard >"$work/run.txt" 2>&1 ||
  { cat "$work/run.txt"; fail "the keyboard's scripts fail from the package"; }
UNIT_MODULE_PATH= "$root/usr/bin/unitsim" soak --no-progress --runs "$runs" --out "$work/soak" >"$work/soak.txt" 2>&1 ||
  { cat "$work/soak.txt"; fail "the soak fails from the package"; }
# The camera films a picture through the installed media module, not the build tree's.
printf 'launch Backeye.exe\ncamera plug-in\ncamera picture-found\nwait 100 ms\n' >"$work/camera.scn"
UNIT_MODULE_PATH= LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$root/usr/bin/unitsim" run --no-progress \
    --shots "$work/shots" --camera "$source/docs/images/unitsim-keyboard.png" "$work/camera.scn" >"$work/camera.txt" 2>&1 ||
  { cat "$work/camera.txt"; fail "the camera cannot film a picture from the package"; }
grep -q "calling init: $root/usr/lib/unitsim/host/unitsim_media.so" "$work"/loader.* ||
  fail "the installed program did not load the installed media module"
# Without the media module a video for the camera is refused at the start, with the module's file
# and the loader's reason.
rm "$root/usr/lib/unitsim/host/unitsim_media.so"
: >"$work/clip.mp4"
status=0
UNIT_MODULE_PATH= "$root/usr/bin/unitsim" run --no-progress --shots "$work/shots" --camera "$work/clip.mp4" \
    "$work/camera.scn" >"$work/no-media.txt" 2>&1 || status=$?
[ "$status" = 2 ] || { cat "$work/no-media.txt"; fail "without the media module the camera's video gave status $status"; }
expected="unitsim: --camera $work/clip.mp4: the media module $root/usr/lib/unitsim/host/unitsim_media.so cannot be loaded: cannot open shared object file: No such file or directory"
grep -qxF "$expected" "$work/no-media.txt" || { cat "$work/no-media.txt"; fail "without the media module: not the message expected"; }
echo "package test: $(basename "$deb") and $(basename "$dev") install and run: $(tail -1 "$work/run.txt")"
