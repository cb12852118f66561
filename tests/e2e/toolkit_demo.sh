#!/usr/bin/env bash
# The window toolkit on a real terminal: a framed, shadowed window, a pick list driven by keys
# and mouse, a line editor, a dialog dragged by its top edge and closed by its close box; then
# leaving the list with Esc and the name prompt with the right button.
lib="$(dirname "$0")/lib.sh"
source "$lib"
demo="$E2E_PROGRAMS/ToolkitDemo"

press() { e2e_raw $'\e[<0;'"$1;$2M"; }
release() { e2e_raw $'\e[<0;'"$1;$2m"; }
drag_to() { e2e_raw $'\e[<32;'"$1;$2M"; }
click() { press "$1" "$2"; release "$1" "$2"; }
# Row N of the pane, with attributes.
row() { e2e_capture -e | sed -n "$1p"; }
bar_on() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until row "$1" | grep -qF $'\e[46m '"$2"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the bar is not on $2 in row $1"
    sleep 0.05
  done
}

whole_run() (
  source "$lib"  # a pane, server and scratch directory of its own
  e2e_start "$demo"
  e2e_wait_for "A framed, shadowed window."
  e2e_wait_for "Grape"
  screen=$(e2e_capture)
  grep -qF "╒════════════ About ═════════════╕" <<<"$screen" || e2e_fail "no framed window"
  # The shadow right of the list's frame: the background shows through in grey on black.
  row 8 | grep -qF $'\e[90m\e[40m░░' || e2e_fail "no see-through shadow"
  bar_on 5 Apple

  e2e_keys Down Down
  bar_on 7 Cherry
  click 10 9  # a press on a line moves the bar there
  bar_on 9 Elderberry
  e2e_keys End
  bar_on 11 Nectarine
  click 31 5  # the scroll bar's up arrow
  bar_on 10 Mango
  e2e_keys Home
  bar_on 5 Apple
  click 10 9
  bar_on 9 Elderberry
  click 12 9  # a press on the bar selects
  e2e_wait_for "Your name"

  e2e_keys "  Adx" BSpace "a " Enter
  e2e_wait_for "You picked Elderberry, Ada."
  e2e_expect_eq "$(e2e_capture | sed -n 11p | grep -c 'You picked')" 1 "the dialog's first row"

  # Drag by the top edge: 5 columns left, 4 rows up.
  press 40 10
  drag_to 37 8
  drag_to 35 6
  release 35 6
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until e2e_capture | sed -n 7p | grep -qF "You picked Elderberry, Ada."; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the dialog did not follow the drag"
    sleep 0.05
  done
  e2e_capture | sed -n 11p | grep -qF "You picked" && e2e_fail "the dialog's old place kept it"
  grep -qF "give your name." <<<"$(e2e_capture)" || e2e_fail "the window under the old place"

  click 23 6  # the close box, three columns right of the corner
  code=$(e2e_wait_exit)
  e2e_expect_eq "$code" 0 "exit code after the whole run"
  e2e_wait_for "DEMO fruit=Elderberry name=Ada"
  e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen at the end"
)

leave_list() (
  source "$lib"  # a pane, server and scratch directory of its own
  e2e_start "$demo"
  e2e_wait_for "Grape"
  e2e_keys Down Escape
  code=$(e2e_wait_exit)
  e2e_expect_eq "$code" 2 "exit code after Esc on the list"
)

quit_prompt() (
  source "$lib"  # a pane, server and scratch directory of its own
  e2e_start "$demo"
  e2e_wait_for "Grape"
  e2e_keys Enter
  e2e_wait_for "Your name"
  e2e_keys "Bob"
  e2e_raw $'\e[<2;40;12M'
  e2e_raw $'\e[<2;40;12m'
  code=$(e2e_wait_exit)
  e2e_expect_eq "$code" 3 "exit code after the right button in the prompt"
  e2e_wait_for "DEMO fruit=Apple name="
)

e2e_require_tmux
whole_run
leave_list
quit_prompt
echo "PASS"
