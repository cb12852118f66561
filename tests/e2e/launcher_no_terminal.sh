#!/usr/bin/env bash
# Without a terminal on standard input and output the launcher prints its banner, says in one
# line on standard error that it needs a terminal, and ends with a non-zero code; nothing is
# drawn into the output. Checked with neither a terminal, and with only standard output
# redirected from a terminal session. A drive setting it cannot read ends it the same way.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Alpha Set\n' >"$E2E_DIR/sets/ALPHA.SET"
export LANROVER_DRIVES="C=/;D=$E2E_DIR/sets"

check_refused() {
  local code=$1 out=$2 err=$3
  [ "$code" -ne 0 ] || e2e_fail "exit code 0 without a terminal"
  e2e_expect_eq "$(head -1 "$out")" "Lanrover - Lanrover System - By: Ashgrove" "banner"
  e2e_expect_eq "$(wc -l <"$out")" 3 "lines on standard output"
  e2e_expect_eq "$(wc -l <"$err")" 1 "lines on standard error"
  grep -q "terminal" "$err" || e2e_fail "unclear message: $(cat "$err")"
  if LC_ALL=C grep -q $'\e' "$out" "$err"; then e2e_fail "escape sequences in the output"; fi
}

set +e
"$LANROVER_BIN" '/DD:\' </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
code=$?
set -e
check_refused "$code" "$E2E_DIR/out" "$E2E_DIR/err"

e2e_start bash -c '"$0" "/DD:\\" >"$1/out2" 2>"$1/err2"' "$LANROVER_BIN" "$E2E_DIR"
code=$(e2e_wait_exit)
check_refused "$code" "$E2E_DIR/out2" "$E2E_DIR/err2"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "the screen was not taken"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"

# A drive setting that cannot be read is refused the same way, before anything else.
set +e
LANROVER_DRIVES="C=relative" "$LANROVER_BIN" </dev/null >"$E2E_DIR/out3" 2>"$E2E_DIR/err3"
code=$?
set -e
e2e_expect_eq "$code" 2 "exit code for a bad LANROVER_DRIVES"
e2e_expect_eq "$(wc -l <"$E2E_DIR/err3")" 1 "lines on standard error"
grep -q "LANROVER_DRIVES" "$E2E_DIR/err3" || e2e_fail "unclear message: $(cat "$E2E_DIR/err3")"
echo "PASS"
