#!/usr/bin/env bash
# Ctrl+C while lrnet waits for a password ends it with the terminal's echo back on and nothing
# changed on the network.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/support/network.sh"

# The shell between the pane and lrnet catches the interrupt itself (lrnet gets the default
# action back), so that it lives on to tell how lrnet ended.
e2e_start bash -c 'trap "echo" INT; "$0" setpass FS1 ADMIN; echo "lrnet ended: $?"' \
  "$LRNET_BIN"
e2e_wait_for "New password:"
e2e_raw "half"
e2e_keys C-c
e2e_wait_for "lrnet ended: 130"
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of the shell around lrnet"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >/dev/null ||
  e2e_fail "the terminal's modes changed: $(diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after")"
grep -q -- " echo " "$E2E_DIR/stty.after" || e2e_fail "echo is off after lrnet"
e2e_expect_eq "$(cat "$net/fs1.bindery")" "ADMIN:" "the bindery after Ctrl+C"
