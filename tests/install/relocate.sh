#!/usr/bin/env bash
# Installs unitsim into a prefix in the build tree, moves the prefix, and runs the installed program
# from its new place: it finds its host library, modules, image and font beside itself, not in the
# build tree. Usage: relocate.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$build/install-test"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
program="$work/moved/bin/unitsim"

fail() { echo "install test: $*" >&2; exit 1; }
version=$("$program" --version)
echo "$version"
grep -q "^installed$" <<<"$version" || fail "the moved program does not know it is installed"
grep -q "^modules: $work/moved/lib/unitsim/modules$" <<<"$version" || fail "modules not found beside the program"
grep -q "^image:   $work/moved/share/unitsim/image/default$" <<<"$version" || fail "image not found beside the program"
grep -q "^font:    the system's DejaVu Sans$" <<<"$version" || fail "the font is not the system's"
# (Read whole first: grep -q leaving a pipe early would fail the pipe under pipefail.)
libraries=$(ldd "$program")
grep -q "libunithost.so => $work/moved/bin/../lib/unitsim/host/libunithost.so" <<<"$libraries" ||
  fail "the host library is not the installed one"
for part in share/man/man1/unitsim.1.gz share/bash-completion/completions/unitsim lib/unitsim/modules/Backeye.exe.so \
            lib/unitsim/modules/Digipad.dll.so; do
  [ -f "$work/moved/$part" ] || fail "$part is not installed"
done
# The man page as Debian's policy wants it: gzip -9n (no name, no time stamp: the same bytes from
# every build), with a section for each command.
header=$(od -An -tx1 -N9 "$work/moved/share/man/man1/unitsim.1.gz" | tr -d ' \n')
[ "$header" = "1f8b08000000000002" ] || fail "the man page is not compressed with gzip -9n: $header"
page=$(gzip -dc "$work/moved/share/man/man1/unitsim.1.gz")
for section in DEMO RUN CHECK INTERACTIVE SOAK JUNIT-MERGE STATEMENTS; do
  grep -q "^\.SH $section\$" <<<"$page" || fail "the man page has no section $section"
done
# The modules of the build tree are out of reach: a program that looked there would not start Backeye.
cd "$work"
UNIT_MODULE_PATH= "$program" demo --quiet --no-progress --shots "$work/shots" >"$work/demo.txt" 2>&1 ||
  { cat "$work/demo.txt"; fail "the demo failed"; }
grep -q "checks passed" "$work/demo.txt" || fail "the demo gave no summary"
# The completion offers the commands and a command's options.
source "$work/moved/share/bash-completion/completions/unitsim"
COMP_WORDS=("$program" r); COMP_CWORD=1; _unitsim
[ "${COMPREPLY[*]}" = "run" ] || fail "completion of 'r': ${COMPREPLY[*]}"
COMP_WORDS=("$program" run --ju); COMP_CWORD=2; _unitsim
[ "${COMPREPLY[*]}" = "--junit" ] || fail "completion of 'run --ju': ${COMPREPLY[*]}"
COMP_WORDS=("$program" so); COMP_CWORD=1; _unitsim
[ "${COMPREPLY[*]}" = "soak" ] || fail "completion of 'so': ${COMPREPLY[*]}"
COMP_WORDS=("$program" soak --r); COMP_CWORD=2; _unitsim
[ "${COMPREPLY[*]}" = "--runs" ] || fail "completion of 'soak --r': ${COMPREPLY[*]}"
echo "install test: the moved prefix runs"
