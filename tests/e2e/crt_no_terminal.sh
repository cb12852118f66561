#!/usr/bin/env bash
# Without a terminal the console text is plain output and the screen is refused in one line
# on standard error with a non-zero exit code; nothing is drawn into the pipe.
source "$(dirname "$0")/lib.sh"

set +e
"$E2E_PROGRAMS/SuspendProbe" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
code=$?
set -e
[ "$code" -ne 0 ] || e2e_fail "exit code 0 without a terminal"
expected=$'probe: banner on standard output\nprobe: console text before the screen\r'
e2e_expect_eq "$(cat "$E2E_DIR/out")" "$expected" "standard output"
e2e_expect_eq "$(wc -l <"$E2E_DIR/err")" 1 "lines on standard error"
grep -q "terminal" "$E2E_DIR/err" || e2e_fail "unclear message: $(cat "$E2E_DIR/err")"
if LC_ALL=C grep -q $'\e' "$E2E_DIR/out" "$E2E_DIR/err"; then e2e_fail "escape sequences in a pipe"; fi
echo "PASS"
