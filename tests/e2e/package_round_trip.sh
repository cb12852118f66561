#!/usr/bin/env bash
# An administrator's round trip: the built Debian package installed with dpkg, the launcher,
# lrnet and lrset run by a normal user made for the test, then the package purged. Afterwards
# nothing of the package is left but the administrator's own set, and the user is removed.
# Installs system-wide, so it runs only as root and only where no lanrover package is installed
# (it would not be this test's to purge).
source "$(dirname "$0")/lib.sh"
build="${E2E_BINARY_DIR:?E2E_BINARY_DIR is not set}"
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
for tool in dpkg dpkg-shlibdeps cpack useradd userdel runuser; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if dpkg-query -W -f='${Status}' lanrover 2>/dev/null | grep -q "ok installed"; then
  skip "a lanrover package is installed already"
fi
[ ! -e /etc/lanrover ] || skip "/etc/lanrover exists already"
# The installed lrnet is set-group-id, and a sanitizer's leak check cannot run in such a process
# (it is not dumpable): the normal build's run of this test is the round trip.
if grep -q __asan_init "$build/tools/lrnet"; then skip "lrnet is a sanitizer build"; fi
e2e_require_tmux

user="lrtest$$"
admin_set=/etc/lanrover/sets/ADMIN.SET
# The package makes the servers' group; the test removes it again when it was not there before.
group_made=""
getent group lanrover >/dev/null || group_made=yes
round_trip_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  dpkg --purge lanrover >/dev/null 2>&1 || true
  [ -z "$group_made" ] || groupdel lanrover >/dev/null 2>&1 || true
  rm -f "$admin_set"
  rmdir /etc/lanrover/sets /etc/lanrover 2>/dev/null || true
  if id "$user" >/dev/null 2>&1; then
    userdel "$user" >/dev/null 2>&1 || true
  fi
  e2e_cleanup
}
trap round_trip_cleanup EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_DIR/pkg" >"$E2E_DIR/cpack.log" 2>&1 ||
  { cat "$E2E_DIR/cpack.log" >&2; e2e_fail "cpack failed"; }
deb=$(ls "$E2E_DIR"/pkg/lanrover_*.deb)
dpkg -i "$deb" >"$E2E_DIR/dpkg.log" 2>&1 || { cat "$E2E_DIR/dpkg.log" >&2; e2e_fail "dpkg -i failed"; }
dpkg-query -W -f='${Status}' lanrover | grep -q "install ok installed" || e2e_fail "not installed"
for doc in README.md copyright changelog.gz examples/NET.CFG examples/network/NET.CFG \
  examples/sets/SHELL.SET; do
  [ -f "/usr/share/doc/lanrover/$doc" ] || e2e_fail "no $doc in /usr/share/doc/lanrover"
done
# lrnet is the servers' files' only writer: set-group-id to the group the package made.
getent group lanrover >/dev/null || e2e_fail "the package made no group lanrover"
e2e_expect_eq "$(stat -c '%a %U %G' /usr/lib/lanrover/lrnet)" "2755 root lanrover" "lrnet's mode"
# The administrator's own set, made after the install: the purge must leave it.
printf '[SETUP]\nNAME=Administrator Set\n' >"$admin_set"

# The scratch directory is the test user's way to its home.
chmod 711 "$E2E_DIR"
home="$E2E_DIR/home"
mkdir -m 755 "$home"
useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user"
chown "$user:" "$home"
as_user() { runuser -u "$user" -- env -i "HOME=$home" PATH=/usr/bin:/bin "$@"; }

# The launcher with no switch shows the sets of /etc/lanrover/sets; its COLOR.OPL and NET.CFG
# links lead nowhere, which is no error.
e2e_start sh -c 'runuser -u "$1" -- env -i "HOME=$2" PATH=/usr/bin:/bin TERM=xterm-256color \
  LC_ALL=C.UTF-8 sh -c "cd && exec lanrover" 2>"$3"' sh "$user" "$home" "$E2E_DIR/lanrover.err"
e2e_wait_for "│ COMMAND SHELL"
e2e_wait_for "│ ADMINISTRATOR SET"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
[ ! -s "$E2E_DIR/lanrover.err" ] || e2e_fail "the launcher complained: $(cat "$E2E_DIR/lanrover.err")"
e2e_stop

# lrnet on the example network, copied where the user may write; and without a network.
as_user cp -R /usr/share/doc/lanrover/examples/network "$home/net"
as_user env "LANROVER_NET=$home/net/NET.CFG" "LANROVER_STATE=$home/state" lrnet slist \
  >"$E2E_DIR/slist" 2>&1 || e2e_fail "lrnet slist failed: $(cat "$E2E_DIR/slist")"
grep -q "^FS1 .*up" "$E2E_DIR/slist" || e2e_fail "the example server is not up: $(cat "$E2E_DIR/slist")"
as_user lrnet slist >"$E2E_DIR/nonet" 2>&1 || e2e_fail "lrnet without NET.CFG: $(cat "$E2E_DIR/nonet")"

as_user lrset check /etc/lanrover/sets/SHELL.SET "$admin_set" >"$E2E_DIR/check" 2>&1 ||
  e2e_fail "lrset check refused the installed sets: $(cat "$E2E_DIR/check")"
# Both start the command interpreter, which the check names as a warning; they are clean.
interpreter="warning: no PROGRAM: the launcher starts the command interpreter for this set"
e2e_expect_eq "$(cat "$E2E_DIR/check")" "/etc/lanrover/sets/SHELL.SET:3: $interpreter
/etc/lanrover/sets/SHELL.SET: OK
$admin_set:1: $interpreter
$admin_set: OK" "lrset check"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$E2E_DIR/contents"
grep -qx /usr/lib/lanrover/lanrover "$E2E_DIR/contents" || e2e_fail "no contents read from $deb"
dpkg --purge lanrover >"$E2E_DIR/purge.log" 2>&1 ||
  { cat "$E2E_DIR/purge.log" >&2; e2e_fail "dpkg --purge failed"; }
dpkg-query -W -f='${Status}' lanrover 2>/dev/null | grep -q "ok installed" && e2e_fail "still installed"
while read -r path; do
  case "$path" in
    / | /etc/ | /usr/ | /usr/bin/ | /usr/lib/ | /usr/share/ | /usr/share/doc/ | /usr/share/man/ | \
      /usr/share/man/man1/) continue ;;
    /etc/lanrover/ | /etc/lanrover/sets/) continue ;;  # they hold the administrator's set
  esac
  [ ! -e "${path%/}" ] && [ ! -L "${path%/}" ] || e2e_fail "left after the purge: $path"
done <"$E2E_DIR/contents"
left=$(find /etc/lanrover -mindepth 1 | sort | tr '\n' ' ')
e2e_expect_eq "$left" "/etc/lanrover/sets /etc/lanrover/sets/ADMIN.SET " "/etc/lanrover after the purge"

dpkg-statoverride --list /usr/lib/lanrover/lrnet >/dev/null && e2e_fail "lrnet's override stayed"
userdel "$user"
! id "$user" >/dev/null 2>&1 || e2e_fail "the test user is still there"
echo "PASS"
