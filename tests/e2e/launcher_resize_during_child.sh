#!/usr/bin/env bash
# A terminal resized while the child has it: the launcher takes the new size when it takes the
# terminal back, and its menu fills the whole screen at that size.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir -p "$E2E_DIR/sets/apps"
printf '[SETUP]\nNAME=Resize Probe\nPROGRAM=D:\\APPS\\RUN.SH\n' >"$E2E_DIR/sets/RESIZE.SET"
cat >"$E2E_DIR/sets/apps/run.sh" <<SCRIPT
#!/bin/sh
echo "CHILD WAITS"
while [ ! -e "$E2E_DIR/resized" ]; do sleep 0.05; done
SCRIPT
chmod +x "$E2E_DIR/sets/apps/run.sh"

e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" \
  '/DD:\' /Q RESIZE
e2e_wait_for "CHILD WAITS"
e2e_tmux set-option -t e2e window-size manual >/dev/null
e2e_tmux resize-window -t e2e -x 100 -y 30
e2e_expect_eq "$(e2e_pane window_width)x$(e2e_pane window_height)" 100x30 "the window's new size"
touch "$E2E_DIR/resized"
e2e_wait_for " RESIZE PROBE"
fill() { printf '\xe2\x96\x93%.0s' $(seq "$1"); }
screen=$(e2e_capture)
e2e_expect_eq "$(sed -n 1p <<<"$screen")" "$(fill 39)L A N R O V E R - $LANROVER_VERSION$(fill 39)" "title row"
e2e_expect_eq "$(sed -n 30p <<<"$screen")" "$(fill 36)[ENTER] = Run / [ESC] = Exit$(fill 36)" \
  "key row at the bottom of the new size"
e2e_expect_eq "$(sed -n 29p <<<"$screen")" "$(fill 100)" "fill down to the new bottom"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
echo "PASS"
