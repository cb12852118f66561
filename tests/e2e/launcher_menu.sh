#!/usr/bin/env bash
# The banner, then the menu of the sets; Esc ends with 0 and the terminal as it was before.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Alpha Set\n' >"$E2E_DIR/sets/ALPHA.SET"
printf '[SETUP]\nNAME=Beta Set\n' >"$E2E_DIR/sets/BETA.SET"

e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\'
e2e_wait_for "L A N R O V E R - $LANROVER_VERSION"
e2e_wait_for "[ENTER] = Run / [ESC] = Exit"
# The pick list opens in stages after the main screen.
e2e_wait_for "│ ALPHA SET"
e2e_wait_for "│ BETA SET"
e2e_expect_eq "$(e2e_pane alternate_on)" 1 "menu on the alternate screen"
# The menu line of the first set is highlighted: its row carries attributes.
e2e_capture -e | grep -F "ALPHA SET" | grep -q $'\e\\[' || e2e_fail "menu drawn without attributes"

e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
# The banner stays on the normal screen, where it was printed before the menu.
e2e_wait_for "Lanrover - Lanrover System - By: Ashgrove"
e2e_capture | grep -qE "^           Internet: [^ ]+@" || e2e_fail "second banner line"
echo "PASS"
