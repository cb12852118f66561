#!/usr/bin/env bash
# What a user installs: the Debian package made by cpack, unpacked into a scratch root, holds the
# launcher under lib/lanrover/ with bin/lanrover a link to it, that directory's sets, colours and
# network linked to /etc/lanrover/, and man pages that man reads; its launcher runs. The same
# install with `cmake --install --prefix` keeps its configuration under the prefix, and the
# launcher started through bin/lanrover with no switch shows the sets there.
source "$(dirname "$0")/lib.sh"
build="${E2E_BINARY_DIR:?E2E_BINARY_DIR is not set}"
command -v cpack >/dev/null || e2e_fail "cpack is not on PATH"
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null ||
  { echo "SKIP: dpkg-deb or dpkg-shlibdeps (dpkg-dev) is not installed" >&2; exit 77; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_DIR/pkg" >"$E2E_DIR/cpack.log" 2>&1 ||
  { cat "$E2E_DIR/cpack.log" >&2; e2e_fail "cpack failed"; }
deb=$(ls "$E2E_DIR"/pkg/lanrover_*.deb)
root="$E2E_DIR/root"
dpkg-deb -x "$deb" "$root"
e2e_expect_eq "$(readlink "$root/usr/bin/lanrover")" "../lib/lanrover/lanrover" "bin/lanrover"
[ -x "$root/usr/lib/lanrover/lanrover" ] && [ ! -L "$root/usr/lib/lanrover/lanrover" ] ||
  e2e_fail "the real launcher is not in usr/lib/lanrover"
e2e_expect_eq "$(readlink "$root/usr/lib/lanrover/LANROVER.SET")" "/etc/lanrover/sets" "LANROVER.SET"
e2e_expect_eq "$(readlink "$root/usr/lib/lanrover/COLOR.OPL")" "/etc/lanrover/COLOR.OPL" "COLOR.OPL"
e2e_expect_eq "$(readlink "$root/usr/lib/lanrover/NET.CFG")" "/etc/lanrover/NET.CFG" "NET.CFG"
for tool in lrset lrcolor; do
  [ -x "$root/usr/bin/$tool" ] || e2e_fail "no $tool in usr/bin"
done
if [ -n "${LRNET_BIN:-}" ]; then
  e2e_expect_eq "$(readlink "$root/usr/bin/lrnet")" "../lib/lanrover/lrnet" "bin/lrnet"
fi
[ -f "$root/etc/lanrover/sets/SHELL.SET" ] || e2e_fail "no sample set in etc/lanrover/sets"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx "/etc/lanrover/sets/SHELL.SET" ||
  e2e_fail "the sample set is not a conffile"
dpkg-deb -f "$deb" Depends | grep -q libtinfo || e2e_fail "no dependency on terminfo (libtinfo)"

set +e
usage=$("$root/usr/bin/lanrover" '/?')
code=$?
set -e
e2e_expect_eq "$code" 9 "exit code of /?"
grep -qF "Lanrover System - Version: $LANROVER_VERSION" <<<"$usage" || e2e_fail "no usage text: $usage"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  MANPAGER=cat MANWIDTH=80 man -l "$page" >"$E2E_DIR/page.txt" 2>"$E2E_DIR/page.err" ||
    e2e_fail "man -l $page failed: $(cat "$E2E_DIR/page.err")"
  grep -q "^NAME" "$E2E_DIR/page.txt" || e2e_fail "$page has no NAME section"
  [ ! -s "$E2E_DIR/page.err" ] || e2e_fail "man warns about $page: $(cat "$E2E_DIR/page.err")"
done
[ -f "$root/usr/share/man/man1/lanrover.1.gz" ] || e2e_fail "no lanrover(1)"

prefix="$E2E_DIR/prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
  { cat "$E2E_DIR/install.log" >&2; e2e_fail "cmake --install failed"; }
e2e_expect_eq "$(readlink "$prefix/lib/lanrover/LANROVER.SET")" "$prefix/etc/lanrover/sets" \
  "LANROVER.SET under a prefix"
cat >"$prefix/etc/lanrover/sets/LOCAL.SET" <<'SET'
[SETUP]
NAME=Installed Local Set
SET
if [ -n "${LRNET_BIN:-}" ]; then
  # lrnet finds the network the launcher finds: the one in the prefix's configuration.
  mkdir -p "$prefix/etc/lanrover/fs9/sys"
  printf '[NETWORK]\nDEFAULT SERVER = FS9\n[SERVER FS9]\nVOLUME SYS = fs9/sys\nBINDERY = fs9/bindery\n' \
    >"$prefix/etc/lanrover/NET.CFG"
  : >"$prefix/etc/lanrover/fs9/bindery"
  env -u LANROVER_NET "LANROVER_STATE=$E2E_DIR/state" "$prefix/bin/lrnet" slist | grep -q "^FS9 .*up" ||
    e2e_fail "the installed lrnet does not find the prefix's NET.CFG"
fi
e2e_start env -u LANROVER_DRIVES -u LANROVER_NET "$prefix/bin/lanrover"
e2e_wait_for "│ COMMAND SHELL"
e2e_wait_for "│ INSTALLED LOCAL SET"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
echo "PASS"
