#!/usr/bin/env bash
# On a terminal smaller than its screens need the launcher takes nothing: the banner, one line on
# standard error naming the size needed and the size found, exit code 2, the terminal as it was.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Alpha Set\n' >"$E2E_DIR/sets/ALPHA.SET"

for size in 80x8 20x12 79x25; do
  E2E_COLS=${size%x*} E2E_ROWS=${size#*x}
  e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" bash -c \
    '"$0" "/DD:\\" 2>"$1/err"' "$LANROVER_BIN" "$E2E_DIR"
  e2e_expect_eq "$(e2e_wait_exit)" 2 "exit code at $size"
  e2e_expect_eq "$(cat "$E2E_DIR/err")" \
    "lanrover: the screen needs a terminal of at least 80 x 20 (columns x rows), and this one is ${size/x/ x }" \
    "standard error at $size"
  e2e_expect_eq "$(e2e_pane alternate_on)" 0 "the screen was not taken at $size"
  e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
  e2e_stop
done

# The least size is taken: the menu comes up, and Esc ends with 0.
E2E_COLS=80 E2E_ROWS=20
e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\'
e2e_wait_for "ALPHA SET"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code at 80x20"
echo "PASS"
