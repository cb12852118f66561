#!/usr/bin/env bash
# A terminal that cannot put the cursor at a place (TERM=dumb) cannot show the screen: the
# launcher prints its banner, says so in one line on standard error and ends with 2, as without a
# terminal; nothing is drawn and the terminal modes are as they were.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Alpha Set\n' >"$E2E_DIR/sets/ALPHA.SET"

e2e_start env TERM=dumb "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" bash -c \
  '"$0" "/DD:\\" 2>"$1/err"' "$LANROVER_BIN" "$E2E_DIR"
e2e_expect_eq "$(e2e_wait_exit)" 2 "exit code on a dumb terminal"
e2e_expect_eq "$(wc -l <"$E2E_DIR/err")" 1 "lines on standard error"
grep -q "terminal" "$E2E_DIR/err" || e2e_fail "unclear message: $(cat "$E2E_DIR/err")"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "the screen was not taken"
shown=$(e2e_capture | sed '/^$/d')
e2e_expect_eq "$(head -1 <<<"$shown")" "Lanrover - Lanrover System - By: Ashgrove" "banner"
e2e_expect_eq "$(wc -l <<<"$shown")" 2 "lines shown: the banner's two"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
echo "PASS"
