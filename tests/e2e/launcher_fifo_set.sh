#!/usr/bin/env bash
# FIFO set file: set entries that are no regular file (a FIFO, a link to /dev/zero) never hold
# the launcher up. The menu comes with their lines empty, and each one named on the command
# line is reported as a set that cannot be run (with /X: exit code 4). Before the fix the FIFO
# hung the start and the device link spun; every wait here is bounded, so such a hang fails the
# test.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets="$E2E_DIR/sets"
mkdir "$sets"
printf '[SETUP]\nNAME=Alpha Set\n' >"$sets/ALPHA.SET"
mkfifo "$sets/PIPE.SET"
ln -s /dev/zero "$sets/ZERO.SET"

for name in PIPE ZERO; do
  (
    source "$(dirname "$0")/lib.sh"
    e2e_start env "LANROVER_DRIVES=C=/;D=$sets" "$LANROVER_BIN" '/DD:\' "$name"
    e2e_wait_for "Error executing $name.SET"
    e2e_keys Enter
    e2e_wait_gone "Error executing $name.SET"
    e2e_wait_for "L A N R O V E R - $LANROVER_VERSION"
    e2e_wait_for " ALPHA SET"
    e2e_keys Escape
    e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc ($name)"
    e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
    e2e_stop
    # With /X the set that cannot be run ends the launcher, with the code that says so.
    e2e_start env "LANROVER_DRIVES=C=/;D=$sets" "$LANROVER_BIN" '/DD:\' /X "$name"
    e2e_wait_for "Error executing $name.SET"
    e2e_keys Enter
    e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code with /X ($name)"
  )
done
echo "PASS"
