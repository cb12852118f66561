#!/usr/bin/env bash
# A named set that does not exist: the error dialog over the screen, closed by a mouse press on
# its close box; the menu follows, and Esc ends the launcher with exit code 0.
source "$(dirname "$0")/lib.sh"
[ -n "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set"

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Only Program\nPROGRAM=C:\\BIN\\TRUE\n' >"$E2E_DIR/sets/ONLY.SET"

e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\' NOSUCH
e2e_wait_for "Error executing NOSUCH.SET"
screen=$(e2e_capture)
cols() {
  local line
  line=$(sed -n "$1p" <<<"$screen")
  printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}
# "Error executing NOSUCH.SET" (26) gives an interior of 28 at columns 27 to 54, rows 11 to 14;
# the top edge at row 10 holds the close box at columns 28 to 30 and the header.
e2e_expect_eq "$(cols 10 26 55)" "╒═[■]═════  ERROR  ══════════╕" "top edge"
e2e_expect_eq "$(cols 11 27 54)" " Error executing NOSUCH.SET " "message"
e2e_expect_eq "$(cols 13 37 44)" "   Ok   " "button"
e2e_expect_eq "$(cols 15 26 55)" "╘════════════════════════════╛" "bottom edge"

# A left press and release on the small square of the close box.
e2e_raw $'\e[<0;29;10M'
e2e_raw $'\e[<0;29;10m'
e2e_wait_gone "Error executing NOSUCH.SET"
e2e_wait_for " ONLY PROGRAM "

e2e_keys Escape
code=$(e2e_wait_exit)
e2e_expect_eq "$code" 0 "exit code after Esc"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen at the end"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown at the end"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || e2e_fail "tty modes not restored"
echo "PASS"
