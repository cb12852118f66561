#!/usr/bin/env bash
# A new terminal size at the menu: the main screen and the pick list are drawn for that size (the
# footer on the last row, the list's frame from column 9 to the tenth column from the right),
# the bar stays on its set; a terminal smaller than 80 x 20 says so until it is larger again, and
# Esc there ends the launcher as a start on such a terminal does (exit code 2).
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
start="$E2E_SOURCE_DIR/examples/demo/start"
footer="[ENTER] = Run / [ESC] = Exit"

e2e_start env "LANROVER_BIN=$LANROVER_BIN" "$start"
e2e_wait_for "│ COMMAND SHELL"
# The bar on the fourth set, DIRECTORY LISTING.
e2e_keys Down Down Down

# True when the pane at COLS x ROWS shows the title, the footer on the last row and the list's
# frame corners where the menu puts them for that size.
layout_ok() {
  local cols=$1 rows=$2 pane bottom line
  pane=$(e2e_capture)
  [ "$(wc -l <<<"$pane")" -le "$rows" ] || return 1
  line=$(sed -n "${rows}p" <<<"$pane")
  [ "${line:$(((cols - 28) / 2)):28}" = "$footer" ] || return 1
  line=$(sed -n 1p <<<"$pane")
  [ "${line:$(((cols - 22) / 2)):22}" = "L A N R O V E R - 2.11" ] || return 1
  bottom=$((rows - 4 < 12 ? rows - 4 : 12))
  line=$(sed -n 4p <<<"$pane")
  [ "${line:8:1}${line:$((cols - 10)):1}" = "╒╕" ] || return 1
  line=$(sed -n "$((bottom + 1))p" <<<"$pane")
  [ "${line:8:1}${line:$((cols - 10)):1}" = "╘╛" ]
}
check_layout() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until layout_ok "$1" "$2"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the menu is not laid out for ${1}x$2"
    sleep 0.05
  done
}
# The row of the pane on which SET stands, and whether it is drawn as the bar (the bar's colours
# differ from those of every other line of the list).
bar_on() {
  local set=$1 colours
  colours=$(e2e_capture -e | grep -F "$set" | grep -oE $'\e\\[[0-9;]*m' | tr -d '\n')
  [ -n "$colours" ] || e2e_fail "$set is not shown"
  other=$(e2e_capture -e | grep -F "DISK SPACE" | grep -oE $'\e\\[[0-9;]*m' | tr -d '\n')
  [ "$colours" != "$other" ] || e2e_fail "the bar is not on $set"
}

for size in 132x43 100x30 80x20 80x25; do
  e2e_tmux resize-window -t e2e -x "${size%x*}" -y "${size#*x}"
  check_layout "${size%x*}" "${size#*x}"
  bar_on "DIRECTORY LISTING"
done

# The pane's rows as one line of words.
words() { e2e_capture | tr -s ' \n' '  '; }
too_small() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until words | grep -qF "screen needs a terminal of at least 80 x 20 (columns x rows), and this one is $1."; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no too-small message at $1"
    sleep 0.05
  done
}
e2e_tmux resize-window -t e2e -x 40 -y 12
too_small "40 x 12"
# Keys other than Esc do nothing meanwhile.
e2e_keys Enter Down
e2e_tmux resize-window -t e2e -x 80 -y 25
check_layout 80 25
bar_on "DIRECTORY LISTING"

e2e_tmux resize-window -t e2e -x 60 -y 15
too_small "60 x 15"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 2 "exit code after Esc on too small a terminal"
words | grep -qF "lanrover: the screen needs a terminal of at least 80 x 20" ||
  e2e_fail "no message on standard error"
# The modes as they were; only the size is the new one.
modes() { sed 's/rows [0-9]*; columns [0-9]*; //' "$1"; }
e2e_expect_eq "$(modes "$E2E_DIR/stty.after")" "$(modes "$E2E_DIR/stty.before")" "terminal modes"
echo "PASS"
