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
# Upper case finds the same; after a pause a letter starts a new search: P, then c.
e2e_keys P
sleep 1.2
e2e_keys c Enter
e2e_wait_for "Lanrover - Lanrover System - By: Ashgrove"
e2e_keys "echo shell-ran-\$((6*7))" Enter
e2e_wait_for "shell-ran-42"
e2e_keys "exit" Enter
e2e_wait_for "Press ANY key to Continue..."
e2e_keys Space
e2e_wait_for "│ COMMAND SHELL"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
echo "PASS"
