#!/usr/bin/env bash
# FIFO library: a COLOR.OPL that is a FIFO is a file that cannot be read. The start does not
# wait on it: "Failed to initialize" comes with the status of access denied, then the menu with
# the built-in colours. Every wait is bounded, so a start that hangs fails the test.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

# The launcher looks in its own directory first: a library there would be read instead.
[ -z "$(find "$(dirname "$LANROVER_BIN")" -maxdepth 1 -iname COLOR.OPL)" ] ||
  e2e_fail "a COLOR.OPL in the launcher's directory would be found first"

sets="$E2E_DIR/sets"
start="$E2E_DIR/start"
mkdir "$sets" "$start"
printf '[SETUP]\nNAME=Alpha Set\n' >"$sets/ALPHA.SET"
mkfifo "$start/COLOR.OPL"

e2e_start env -C "$start" "LANROVER_DRIVES=C=/;D=$sets;E=$start" "$LANROVER_BIN" '/DD:\'
e2e_wait_for "Failed to initialize E:\\COLOR.OPL, Status = 10005"
e2e_keys Enter
e2e_wait_gone "Failed to initialize"
e2e_wait_for " ALPHA SET"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
echo "PASS"
