#!/usr/bin/env bash
# Ctrl+C and Ctrl+\ at "Press ANY key to Continue..." are keys: each ends the pause, and the
# launcher goes on to its normal end (0, no swap file, the terminal as it was). A SIGTERM at the
# pause, and a SIGINT sent from outside at the menu, end the launcher as any fatal signal does:
# terminal given back.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

# A copy of its own: the swap file goes to the launcher's directory, which is then this test's.
mkdir -p "$E2E_DIR/bin" "$E2E_DIR/sets/apps"
cp "$LANROVER_BIN" "$E2E_DIR/bin/lanrover"
printf '[SETUP]\nNAME=Pause Probe\nPROGRAM=D:\\APPS\\RUN.SH\n' >"$E2E_DIR/sets/PAUSE.SET"
printf '#!/bin/sh\necho "CHILD RAN"\n' >"$E2E_DIR/sets/apps/run.sh"
chmod +x "$E2E_DIR/sets/apps/run.sh"
swap_files() { find "$E2E_DIR/bin" -name '*.SWP' | wc -l; }

for key in C-c 'C-\'; do
  e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" LANROVER_EMS=0 \
    "$E2E_DIR/bin/lanrover" '/DD:\' /Q /X /P PAUSE
  e2e_wait_for "Press ANY key to Continue..."
  e2e_keys "$key"
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after $key at the pause"
  e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
  e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
  e2e_expect_eq "$(swap_files)" 0 "swap files left"
  e2e_stop
done

# A SIGTERM while the pause reads its key: the terminal modes the pause changed are put back.
e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" LANROVER_EMS=0 \
  "$E2E_DIR/bin/lanrover" '/DD:\' /Q /X /P PAUSE
e2e_wait_for "Press ANY key to Continue..."
launcher=$(pgrep -P "$(e2e_pane pane_pid)" -x lanrover) || e2e_fail "launcher not found"
kill -TERM "$launcher"
e2e_expect_eq "$(e2e_wait_exit)" 143 "exit code after SIGTERM at the pause"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "modes after SIGTERM"
e2e_stop

e2e_start env "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" '/DD:\'
e2e_wait_for " PAUSE PROBE "
launcher=$(pgrep -P "$(e2e_pane pane_pid)" -x lanrover) || e2e_fail "launcher not found"
kill -INT "$launcher"
e2e_expect_eq "$(e2e_wait_exit)" 130 "exit code after SIGINT"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left after SIGINT"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown after SIGINT"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "modes after SIGINT"
echo "PASS"
