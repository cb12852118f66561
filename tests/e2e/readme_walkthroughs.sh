#!/usr/bin/env bash
# The README's walk-throughs (a first set file, a first file server, a server set) as a new user
# runs them: their commands copied from the README itself, one after the other in one shell, in a
# scratch home, from a checkout whose build is this one; the screens and results the README
# states, the scrambled password pasted whole (one "!") and the server left as it was found.
source "$(dirname "$0")/lib.sh"
e2e_require_launcher_and_lrnet
[ -x "${LRSET_BIN:-}" ] || e2e_fail "LRSET_BIN is not set to lrset"

readme=$E2E_SOURCE_DIR/README.md
# The sh block after the heading, as the plain README holds it.
block() {
  awk -v heading="$1" '$0 == heading { found = 1; next }
    found && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }' "$readme"
}
home=$E2E_DIR/home
checkout=$E2E_DIR/checkout
mkdir -p "$home" "$checkout/build" "$E2E_DIR/run"
chmod 700 "$E2E_DIR/run"
ln -s "$(dirname "$(dirname "$LANROVER_BIN")")" "$checkout/build/default"
{
  echo 'set -e'
  for heading in "### A first set file" "### A first file server" "### A server set"; do
    text=$(block "$heading")
    [ -n "$text" ] || e2e_fail "no sh block under $heading in the README"
    printf '%s\n' "$text"
  done
  echo 'echo "WALK DONE"'
} >"$E2E_DIR/walk.sh"

# A user of a POSIX shell, in a scratch home; the state of the workstation's connections goes to
# its runtime directory, in scratch too.
e2e_start env -i "HOME=$home" "PATH=/usr/bin:/bin" "TERM=xterm-256color" "LC_ALL=C.UTF-8" \
  "XDG_RUNTIME_DIR=$E2E_DIR/run" "SHELL=/bin/sh" \
  bash -c 'cd "$1" && exec bash "$2"' sh "$checkout" "$E2E_DIR/walk.sh"

# A first set file: the menu of one set; its df output stays until a key; Esc leaves.
e2e_wait_for " DISK SPACE"
e2e_keys Enter
e2e_wait_for "Press ANY key to Continue..."
e2e_wait_for "Mounted on"
e2e_keys Enter
e2e_wait_for " DISK SPACE"
e2e_keys Escape

# A first file server: the new password twice, then FS1 listed.
e2e_wait_for "New password:"
e2e_keys -l "Sesame4"
e2e_keys Enter
e2e_wait_for "New password again:"
e2e_keys -l "Sesame4"
e2e_keys Enter
e2e_wait_for "FS1"

# A server set: the password scrambled without being shown, the set checked, and run.
e2e_wait_for "Text to scramble (not shown):"
e2e_keys -l "Sesame4"
e2e_keys Enter
e2e_wait_for " SERVER SHELL"
password_line=$(grep '^PASSWORD=' "$home/sets/SERVER.SET")
[[ $password_line =~ ^PASSWORD=![^!] ]] || e2e_fail "the scrambled password is not pasted whole: $password_line"
# By host file name: DISK.SET, then SERVER.SET.
e2e_capture | grep -A1 -F " DISK SPACE" | grep -qF " SERVER SHELL" || e2e_fail "the menu's order"
e2e_keys Down Enter
e2e_wait_for "Attaching for Server FS1"
e2e_wait_for "Mapping Drive Y:"
e2e_wait_for "Server Drive: Y"
e2e_keys -l 'cd "$(lrnet path Y:)" && pwd && lrnet whoami'
e2e_keys Enter
e2e_wait_for "$home/lanrover-net/FS1/SYS/APPS"
e2e_wait_for "CLERK"
e2e_capture | grep -qF "Login Error" && e2e_fail "the login failed"
e2e_keys -l exit
e2e_keys Enter
e2e_wait_for " SERVER SHELL"
e2e_keys Escape
e2e_wait_for "WALK DONE"
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of the walk-throughs"
# What the shell showed, the launcher's screens aside: lrset check's verdict on the server set.
history=$(e2e_capture -J -S -)
grep -qxF "$home/sets/SERVER.SET:1: warning: no PROGRAM: the launcher starts the command interpreter for this set" <<<"$history" ||
  e2e_fail "lrset check did not name the command interpreter"
grep -qxF "$home/sets/SERVER.SET: OK" <<<"$history" || e2e_fail "lrset check did not pass the set"
# Afterwards lrnet map and whoami show nothing of FS1.
after=$(e2e_capture | sed -n '/WALK DONE/!p' | tail -n 4)
grep -qF "no connections" <<<"$after" || e2e_fail "lrnet whoami after the set: $after"
grep -qF "FS1" <<<"$after" && e2e_fail "FS1 is still connected or mapped: $after"
echo "PASS"
