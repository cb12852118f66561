#!/usr/bin/env bash
# Ctrl+L after another program wrote over the terminal shows the menu whole again, and the
# mouse wheel moves the bar one set up or down.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
mkdir -p "$sets"
for name in ALPHA BETA GAMMA; do printf '[SETUP]\nNAME=%s Set\n' "$name" >"$sets/$name.SET"; done
e2e_start env "LANROVER_DRIVES=C=/;D=$sets" "$LANROVER_BIN" '/DD:\'
e2e_wait_for " GAMMA SET"
screen=$(e2e_capture)

# Another program writes over the screen: Ctrl+L gives it back cell for cell.
printf '\033[2J\033[5;10HSCRIBBLED OVER' >"$(e2e_pane pane_tty)"
e2e_wait_for "SCRIBBLED OVER"
e2e_keys C-l
e2e_wait_gone "SCRIBBLED OVER"
e2e_expect_eq "$(e2e_capture)" "$screen" "the screen after Ctrl+L"

# The bar's colours on the row of SET (they differ from every other line of the list).
styled() { e2e_capture -e | grep -F "$1" | grep -oE $'\e\\[[0-9;]*m' | tr -d '\n'; }
bar=$(styled " ALPHA SET")
# A notch down, two down, one up: the bar on BETA.
e2e_raw $'\e[<65;20;6M'
e2e_raw $'\e[<65;20;6M'
e2e_raw $'\e[<64;20;6M'
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(styled " BETA SET")" = "$bar" ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the wheel did not move the bar to BETA"
  sleep 0.05
done
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
echo "PASS"
