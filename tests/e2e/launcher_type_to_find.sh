#!/usr/bin/env bash
# Finding a set by typing on the demo's menu: a letter moves the bar to the next set starting
# with it, letters typed together extend the search; after a set has run the menu opens with the
# bar on it, so Enter runs it again.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
start="$E2E_SOURCE_DIR/examples/demo/start"

e2e_start env "LANROVER_BIN=$LANROVER_BIN" "$start"
e2e_wait_for "│ COMMAND SHELL"
# m: MISSING PROGRAM, the fifth set; it cannot be found.
e2e_keys m
e2e_keys Enter
e2e_wait_for "NOT FOUND!"
e2e_keys Enter
e2e_wait_gone "NOT FOUND!"
e2e_wait_for "│ COMMAND SHELL"
# The bar stayed on it: Enter runs it again.
e2e_keys Enter
e2e_wait_for "NOT FOUND!"
e2e_keys Enter
e2e_wait_gone "NOT FOUND!"
e2e_wait_for "│ COMMAND SHELL"
# "dir" typed at once: DIRECTORY LISTING (a lone d would be DISK SPACE); it lists /.
e2e_keys dir
e2e_keys Enter
e2e_wait_for "Press ANY key to Continue..."
e2e_capture | grep -qw proc || e2e_fail "the listing of / did not run"
e2e_keys Space
e2e_wait_for "│ COMMAND SHELL"
# Upper case finds the same: P, PASSWORD PROTECTED SHELL, asks its password (Esc: not run).
e2e_keys P Enter
e2e_wait_for "PASSWORD:"
e2e_keys Escape
e2e_wait_for "Error executing SECRET.SET"
e2e_keys Enter
e2e_wait_gone "Error executing SECRET.SET"
e2e_wait_for "│ COMMAND SHELL"
# After a pause a letter starts a new search: c finds COMMAND SHELL (PC would find nothing and
# leave the bar). The bar is the one line of the list in colours of its own.
sleep 1.2
e2e_keys c
bar_colours() {
  e2e_capture -e | grep -F "$1" | grep -oE $'\e\\[[0-9;]*m' | tr -d '\n'
}
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(bar_colours "COMMAND SHELL")" != "$(bar_colours "DISK SPACE")" ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the bar did not go to COMMAND SHELL"
  sleep 0.05
done
[ "$(bar_colours "PASSWORD PROTECTED SHELL")" = "$(bar_colours "DISK SPACE")" ] ||
  e2e_fail "the bar stayed on PASSWORD PROTECTED SHELL"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
echo "PASS"
