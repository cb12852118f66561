#!/usr/bin/env bash
# The pause prompt after a child stands on a line of its own: below the child's last line when
# that ended without a line end, and right below it (no blank line) when it ended with one.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir -p "$E2E_DIR/sets/apps"
printf '[SETUP]\nNAME=Line Probe\nPROGRAM=D:\\APPS\\RUN.SH\n' >"$E2E_DIR/sets/LINE.SET"
printf '#!/bin/sh\nprintf "%%s" "$CHILD_OUTPUT"\n' >"$E2E_DIR/sets/apps/run.sh"
chmod +x "$E2E_DIR/sets/apps/run.sh"

for output in 'CHILD LAST LINE' $'CHILD LAST LINE\n'; do
  e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" \
    "CHILD_OUTPUT=$output" "$LANROVER_BIN" '/DD:\' /Q /X /P LINE
  e2e_wait_for "Press ANY key to Continue..."
  e2e_capture | grep -A1 -F "CHILD LAST LINE" >"$E2E_DIR/lines"
  e2e_expect_eq "$(cat "$E2E_DIR/lines")" "CHILD LAST LINE
Press ANY key to Continue..." "the child's last line and the prompt"
  e2e_keys x
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the pause"
  e2e_stop
done
echo "PASS"
