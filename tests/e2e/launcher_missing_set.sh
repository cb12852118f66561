#!/usr/bin/env bash
# A named set that does not exist is reported by its file name, then the menu comes. With /X
# the launcher ends after the report with exit code 3 instead, without the menu.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Alpha Set\n' >"$E2E_DIR/sets/ALPHA.SET"

e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\' WORD
e2e_wait_for "Error executing WORD.SET"
e2e_wait_for " ERROR "
e2e_keys Enter
e2e_wait_gone "Error executing WORD.SET"
e2e_wait_for "L A N R O V E R - $LANROVER_VERSION"
e2e_wait_for " ALPHA SET"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
e2e_stop

e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\' /X WORD
e2e_wait_for "Error executing WORD.SET"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 3 "exit code with /X"
e2e_capture | grep -qF "ALPHA SET" && e2e_fail "the menu was shown with /X"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
echo "PASS"
