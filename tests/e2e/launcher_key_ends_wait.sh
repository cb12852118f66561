#!/usr/bin/env bash
# A key ends a timed wait at once and is consumed by it: on the title screen the next notice
# comes within a fraction of the two seconds and is still shown; a key on the information screen
# ends it and does not reach the password prompt that follows.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir -p "$E2E_DIR/sets/apps"
printf '[SETUP]\nNAME=Key Probe\nPROGRAM=D:\\APPS\\RUN.SH\nPROGPASS=secret\n' \
  >"$E2E_DIR/sets/KEY.SET"
printf '#!/bin/sh\necho "CHILD RAN"\n' >"$E2E_DIR/sets/apps/run.sh"
chmod +x "$E2E_DIR/sets/apps/run.sh"
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" \
  '/DD:\' /@ /X KEY
e2e_wait_for "Prog Command Ln:"
shown=$(now_ms)
e2e_keys x
e2e_wait_for "PASSWORD:"
waited=$(($(now_ms) - shown))
[ "$waited" -lt 3000 ] || e2e_fail "the information screen stayed ${waited} ms after the key"
e2e_capture | grep -qF "PASSWORD:"$'\u2022' && e2e_fail "the key reached the password prompt"
e2e_keys secret Enter

e2e_wait_for "Loading....."
shown=$(now_ms)
e2e_expect_eq "$(e2e_pane cursor_flag)" 0 "text cursor on the title screen"
e2e_keys y
e2e_wait_for "Running Program..."
waited=$(($(now_ms) - shown))
[ "$waited" -lt 1000 ] || e2e_fail "the title screen stayed ${waited} ms after the key"
e2e_wait_for "CHILD RAN"
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the run"
e2e_capture | grep -qF "Error executing" && e2e_fail "the password was refused"
echo "PASS"
