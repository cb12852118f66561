#!/usr/bin/env bash
# With /X each way a run ends has a code of its own: 0 the program ran, 4 the set could not be
# run, and a halt its DOS error code, here 3 when the program removed the start directory. A
# halt names its reason on standard error once the terminal is given back.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
start=$E2E_DIR/start
mkdir -p "$sets" "$start"
cat >"$sets/gone.sh" <<SCRIPT
#!/bin/sh
rmdir "$start"
SCRIPT
chmod +x "$sets/gone.sh"
printf '[SETUP]\nNAME=Removes Start\nPROGRAM=D:\\GONE.SH\n' >"$sets/GONE.SET"
printf '[SETUP]\nNAME=Missing\nPROGRAM=D:\\NO\\SUCH\n' >"$sets/MISSING.SET"

# Runs SET with /Q /S /X from the start directory; standard error goes to the file ERR, or,
# without one, to the terminal.
run_set() {
  e2e_stop
  mkdir -p "$start"
  e2e_start bash -c 'cd "$1" && shift && if [ -n "$0" ]; then exec "$@" 2>"$0"; else exec "$@"; fi' \
    "${2:-}" "$start" env "LANROVER_DRIVES=C=/;D=$sets" 'COMSPEC=C:\BIN\SH' "$LANROVER_BIN" \
    '/DD:\' /Q /S /X "$1"
}

run_set MISSING "$E2E_DIR/stderr"
e2e_wait_for 'D:\NO\SUCH - NOT FOUND!'
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code of a set that could not be run"
e2e_expect_eq "$(cat "$E2E_DIR/stderr")" "" "standard error of a set not run"

run_set GONE "$E2E_DIR/stderr"
e2e_wait_for "HALTED - Fatal Error Occured"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 3 "exit code of a halt for the start directory gone"
e2e_expect_eq "$(cat "$E2E_DIR/stderr")" "lanrover: halted: DOS error 3 (path not found)" \
  "standard error of the halt"
# On the terminal the line stands below the shell's prompt once the screen is given back.
run_set GONE
e2e_wait_for "HALTED - Fatal Error Occured"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 3 "exit code of the halt on the terminal"
e2e_capture | grep -qxF "lanrover: halted: DOS error 3 (path not found)" ||
  e2e_fail "the halt's line is not on the terminal given back"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "the terminal's normal screen after the halt"
echo "PASS"
