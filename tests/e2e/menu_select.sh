#!/usr/bin/env bash
# The launcher on three sets: the main screen, the pick list of sets, the bar following the
# arrows, and Esc ending the launcher with exit code 0 and the terminal as it was.
source "$(dirname "$0")/lib.sh"
[ -n "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set"

mkdir "$E2E_DIR/sets"
for name in ALPHA BETA GAMMA; do
  printf '[SETUP]\nNAME=%s Program\nPROGRAM=C:\\BIN\\TRUE\n' "$name" >"$E2E_DIR/sets/$name.SET"
done

e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\'
e2e_wait_for " GAMMA PROGRAM "
e2e_expect_eq "$(e2e_pane cursor_flag)" 0 "text cursor on the main screen"
fill() { printf '\xe2\x96\x93%.0s' $(seq "$1"); }
screen=$(e2e_capture)
# Columns c1 to c2 of a row of the captured screen, counted in characters.
cols() {
  local line
  line=$(sed -n "$1p" <<<"$screen")
  printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}
e2e_expect_eq "$(sed -n 1p <<<"$screen")" "$(fill 29)L A N R O V E R - $LANROVER_VERSION$(fill 29)" "title row"
e2e_expect_eq "$(sed -n 25p <<<"$screen")" "$(fill 26)[ENTER] = Run / [ESC] = Exit$(fill 26)" \
  "key row"
# The list window: interior rows 5 to 7, columns 10 to 70, the frame one cell outside.
e2e_expect_eq "$(cols 4 9 9)" "╒" "top-left corner at column 9, row 4"
e2e_expect_eq "$(cols 8 71 71)" "╛" "bottom-right corner at column 71, row 8"
e2e_expect_eq "$(cols 9 9 9)" "▓" "nothing below the frame but its shadow"
row=5
for name in ALPHA BETA GAMMA; do
  e2e_expect_eq "$(cols $row 10 70)" "$(printf '%-61s' " $name PROGRAM")" "list row $row"
  row=$((row + 1))
done

# The bar (yellow on cyan) stands on the first line, then follows the arrows.
bar_on() { e2e_capture -e | grep -F "PROGRAM" | grep -F $'\e[46m '"$1"' PROGRAM' >/dev/null; }
wait_bar() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until bar_on "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the bar is not on $1"
    sleep 0.05
  done
}
wait_bar ALPHA
e2e_keys Down
wait_bar BETA
bar_on ALPHA && e2e_fail "the bar is still on ALPHA"
e2e_keys Down
wait_bar GAMMA
e2e_keys Up
wait_bar BETA

e2e_keys Escape
code=$(e2e_wait_exit)
e2e_expect_eq "$code" 0 "exit code after Esc"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen at the end"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown at the end"
e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off at the end"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || e2e_fail "tty modes not restored"
echo "PASS"
