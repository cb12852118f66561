#!/usr/bin/env bash
# Default switches from the environment: with LANROVER=/Q /S a set named on the command line runs
# without the title screen and without a notice, as with /Q /S on the command line. The pane is
# captured over and over until the launcher ends; both screens stand for a second or more when
# shown, so a capture every 50 ms sees them (the run without the setting shows that it does).
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
mkdir -p "$sets/apps"
printf '#!/bin/sh\necho ran >>"%s"\nsleep 1\n' "$E2E_DIR/runs" >"$sets/apps/run.sh"
chmod +x "$sets/apps/run.sh"
printf '[SETUP]\nNAME=Runner\nPROGRAM=D:\\APPS\\RUN.SH\n' >"$sets/RUN.SET"

# Runs RUN with /X and the setting given (none when empty), and keeps every capture of the pane
# in $E2E_DIR/seen until the launcher has ended.
run_with() {
  rm -f "$E2E_DIR/runs" "$E2E_DIR/seen"
  e2e_stop
  e2e_start env ${1:+"LANROVER=$1"} "LANROVER_DRIVES=C=/;D=$sets" "$LANROVER_BIN" '/DD:\' /X RUN
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ ! -f "$E2E_DIR/exit" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for the launcher to end"
    e2e_capture >>"$E2E_DIR/seen"
    sleep 0.05
  done
  e2e_expect_eq "$(cat "$E2E_DIR/exit")" 0 "exit code (LANROVER=$1)"
  e2e_expect_eq "$(cat "$E2E_DIR/runs")" "ran" "runs of the program (LANROVER=$1)"
}

run_with ""
grep -qF "Lanrover Loader - " "$E2E_DIR/seen" || e2e_fail "no title screen seen without the setting"
grep -qF "Running Program..." "$E2E_DIR/seen" || e2e_fail "no notice seen without the setting"

run_with "/Q /S"
grep -qF "Lanrover Loader - " "$E2E_DIR/seen" && e2e_fail "the title screen was shown with /Q /S"
grep -qF "Running Program..." "$E2E_DIR/seen" && e2e_fail "a notice was shown with /Q /S"
echo "PASS"
