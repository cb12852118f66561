#!/usr/bin/env bash
# A program run by the launcher, and one run by that program, gets standard input, output and
# error and no other descriptor of the launcher's.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir -p "$E2E_DIR/sets/apps"
printf '[SETUP]\nNAME=Descriptors\nPROGRAM=D:\\APPS\\RUN.SH\n' >"$E2E_DIR/sets/FDS.SET"
cat >"$E2E_DIR/sets/apps/run.sh" <<SCRIPT
#!/bin/sh
"$E2E_PROGRAMS/FdList"
SCRIPT
chmod +x "$E2E_DIR/sets/apps/run.sh"

e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "$LANROVER_BIN" \
  '/DD:\' /Q /X /P FDS
e2e_wait_for "Press ANY key to Continue..."
e2e_capture | grep -qxF "DESCRIPTORS: 0 1 2" || e2e_fail "the program inherited more than three"
e2e_keys x
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the run"
echo "PASS"
