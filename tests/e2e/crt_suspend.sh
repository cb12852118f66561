#!/usr/bin/env bash
# The terminal is given back whole around a child program and at the end: normal screen,
# cursor shown, mouse reports off, the user's tty modes, the child's output kept.
source "$(dirname "$0")/lib.sh"

e2e_start "$E2E_PROGRAMS/SuspendProbe"
e2e_wait_for "PROBE SCREEN ONE"
e2e_expect_eq "$(e2e_pane alternate_on)" 1 "alternate screen while drawing"
e2e_expect_eq "$(e2e_pane mouse_sgr_flag)" 1 "SGR mouse reports while drawing"
e2e_keys g

e2e_wait_for "Press ANY key to Continue..."
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen while the child runs"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown for the child"
e2e_expect_eq "$(e2e_pane mouse_button_flag)" 0 "mouse reports off for the child"
screen=$(e2e_capture)
grep -qF "CHILD-SANE-TTY" <<<"$screen" || e2e_fail "the child did not get the user's tty modes"
grep -qF "PROBE SCREEN" <<<"$screen" && e2e_fail "the launcher's screen showed on the child's"
e2e_keys x

e2e_wait_for "PROBE SCREEN TWO"
e2e_expect_eq "$(e2e_pane alternate_on)" 1 "alternate screen again after the child"
e2e_keys q

code=$(e2e_wait_exit)
e2e_expect_eq "$code" 0 "exit code"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen at the end"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown at the end"
e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off at the end"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || e2e_fail "tty modes not restored"
screen=$(e2e_capture)
for text in "probe: banner on standard output" "probe: console text before the screen" \
            "CHILD-OUTPUT" "Press ANY key to Continue..."; do
  grep -qF "$text" <<<"$screen" || e2e_fail "normal screen lost: $text"
done
grep -qF "PROBE SCREEN" <<<"$screen" && e2e_fail "the full screen was left on the normal screen"
echo "PASS"
