#!/usr/bin/env bash
# lrnet login reads the password from the terminal without echo; while it waits, the password is
# in no process's arguments or environment, and afterwards in no file; the terminal's modes come
# back as they were.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/support/network.sh"
printf 'Tr0ub4dor\n' | "$LRNET_BIN" setpass FS1 ADMIN >/dev/null || e2e_fail "setpass from a pipe"

e2e_start "$LRNET_BIN" login FS1 admin
e2e_wait_for "Password for ADMIN on FS1:"
e2e_raw "tr0UB4DOR"
pane_pid=$(e2e_pane pane_pid)
lrnet_pid=$(ps -o pid= --ppid "$pane_pid" | tr -d ' ')
[ -n "$lrnet_pid" ] || e2e_fail "lrnet is not running in the pane"
for what in cmdline environ; do
  if tr '\0' '\n' <"/proc/$lrnet_pid/$what" | grep -qi "tr0ub4dor"; then
    e2e_fail "the password is in lrnet's $what"
  fi
done
e2e_capture | grep -qi "tr0ub4dor" && e2e_fail "the password was echoed"
e2e_keys Enter
e2e_wait_for "Logged in to FS1 as ADMIN, connection 1"
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of lrnet login"
e2e_capture | grep -qi "tr0ub4dor" && e2e_fail "the password was shown"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >/dev/null ||
  e2e_fail "the terminal's modes changed: $(diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after")"
if grep -rqi "tr0ub4dor" "$net"; then e2e_fail "a file holds the password in the clear"; fi
"$LRNET_BIN" whoami | grep -q "ADMIN" || e2e_fail "whoami does not show the login"
