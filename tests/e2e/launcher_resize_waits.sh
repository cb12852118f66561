#!/usr/bin/env bash
# A new terminal size while the title screen (2 s), the /@ screen (6 s) or a notice waits: the
# screen is laid out again for it at once, and the next notice is placed for it.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
mkdir -p "$sets"
printf '[SETUP]\nNAME=Word\nPROGRAM=C:\\BIN\\TRUE\n' >"$sets/WORD.SET"
fill() { printf '\xe2\x96\x93%.0s' $(seq "$1"); }
# The title box's first line on a screen COLS wide.
box_top() { printf '%s=                WORD                 =%s' "$(fill $((($1 - 39) / 2)))" \
  "$(fill $(($1 - 39 - ($1 - 39) / 2)))"; }
# Waits until row ROW of the pane is TEXT.
wait_row() {
  local row=$1 text=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(e2e_capture | sed -n "${row}p")" = "$text" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "row $row is not: $text"
    sleep 0.05
  done
}
# Waits until row ROW shows TEXT from column COL.
wait_at() {
  local row=$1 col=$2 text=$3 line deadline=$((SECONDS + E2E_TIMEOUT))
  while line=$(e2e_capture | sed -n "${row}p") && [ "${line:$((col - 1)):${#text}}" != "$text" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "row $row, column $col does not show: $text"
    sleep 0.05
  done
}
start() {
  e2e_stop
  E2E_COLS=$1 E2E_ROWS=$2 e2e_start env "LANROVER_DRIVES=C=/;D=$sets" "$LANROVER_BIN" '/DD:\' \
    /X "${@:3}" WORD
  e2e_tmux set-option -t e2e window-size manual >/dev/null
}

# The title screen, from 100 x 35 to 80 x 25: the box where the smaller screen has it while the
# two seconds run, then "Running Program..." centred on it (row 11, from column 32).
start 100 35
e2e_wait_for "Loading....."
e2e_tmux resize-window -t e2e -x 80 -y 25
wait_row 7 "$(box_top 80)"
wait_at 11 32 "Running Program..."
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the title screen"

# The /@ screen, from 80 x 25 to 200 x 60: its lines stay, the screen grows, and the title
# screen after it is drawn for the new size.
start 80 25 /@
e2e_wait_for "Set Name       :D:\\WORD.SET"
e2e_tmux resize-window -t e2e -x 200 -y 60
wait_at 10 1 "Set Name       :D:\\WORD.SET"
e2e_expect_eq "$(e2e_capture | wc -l)" 60 "rows of the pane"
wait_row 7 "$(box_top 200)"
wait_at 28 92 "Running Program..."
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the /@ screen"

# A notice, from 80 x 25 to 132 x 43 while it waits: centred again at once.
start 80 25 /S
e2e_wait_for "Running Program..."
e2e_tmux resize-window -t e2e -x 132 -y 43
wait_at 20 58 "Running Program..."
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the notice"
echo "PASS"
