#!/usr/bin/env bash
# /? prints the usage text after the banner and ends with 9: into a pipe and into a file without a
# terminal (in a terminal: the case launcher_usage_terminal). Switches after it are not read.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

# The contact address is a build setting: any address will do, but there must be one.
contact=$({ "$LANROVER_BIN" '/?' || true; } | sed -n '2s/^           Internet: //p')
[[ "$contact" == *@* ]] || e2e_fail "no contact address in the banner"
expected="Lanrover - Lanrover System - By: Ashgrove
           Internet: $contact

Lanrover System - Version: $LANROVER_VERSION
By: Ashgrove
Usage:
   Lanrover [options] [Execute Set]
        /D(filename) - Set Directory Location
        /Q           - Quick Execute
        /S           - Suppress Program Title Display
        /W           - Wait with New Drive Letter
        /E           - Exit after Connection
        /X           - Exit after Execution
        /C           - Force Color
        /M           - Force Mono
"

set +e
"$LANROVER_BIN" /Q '/?' /X WORD | cat >"$E2E_DIR/pipe"
pipe_code=${PIPESTATUS[0]}
"$LANROVER_BIN" -? </dev/null >"$E2E_DIR/file" 2>"$E2E_DIR/err"
file_code=$?
set -e
e2e_expect_eq "$pipe_code" 9 "exit code into a pipe"
e2e_expect_eq "$file_code" 9 "exit code without a terminal"
e2e_expect_eq "$(cat "$E2E_DIR/pipe"; echo .)" "$expected
." "usage text into a pipe"
e2e_expect_eq "$(cat "$E2E_DIR/file"; echo .)" "$expected
." "usage text into a file"
[ ! -s "$E2E_DIR/err" ] || e2e_fail "standard error: $(cat "$E2E_DIR/err")"
grep -q "[[:cntrl:]]" <(tr -d '\n' <"$E2E_DIR/pipe") && e2e_fail "control bytes in the usage text"
echo "PASS"
