#!/usr/bin/env bash
# A fatal signal while the screen is taken still gives the terminal back: normal screen,
# cursor shown, mouse reports off, the user's tty modes.
source "$(dirname "$0")/lib.sh"

e2e_start "$E2E_PROGRAMS/SuspendProbe"
e2e_wait_for "PROBE SCREEN ONE"
probe=$(pgrep -P "$(e2e_pane pane_pid)" -x SuspendProbe) || e2e_fail "probe process not found"
kill -TERM "$probe"
e2e_expect_eq "$(e2e_wait_exit)" 143 "exit code after SIGTERM"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown"
e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || e2e_fail "tty modes not restored"
e2e_capture | grep -qF "probe: banner on standard output" || e2e_fail "normal screen lost"
echo "PASS"
