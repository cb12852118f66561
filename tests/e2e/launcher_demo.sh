#!/usr/bin/env bash
# The demo: examples/demo/start shows the demo sets; the password-protected set refuses a wrong
# program password and runs with the right one (DEMO), then the menu comes back.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
start="$E2E_SOURCE_DIR/examples/demo/start"

e2e_start env "LANROVER_BIN=$LANROVER_BIN" "COMSPEC=C:\\bin\\sh" "$start"
for name in "DISK SPACE" "SERVER PROGRAM ON FS1" "SERVER SET, WRONG PASSWORD" \
            "DIRECTORY LISTING" "MISSING PROGRAM" "SYSTEM MONITOR" "PASSWORD PROTECTED SHELL" \
            "COMMAND SHELL"; do
  e2e_wait_for "│ $name"
done

# The line before the last; a wrong password is refused without running anything.
e2e_keys End Up Enter
e2e_wait_for "PASSWORD:"
e2e_keys nope Enter
e2e_wait_for "Error executing SECRET.SET"
e2e_keys Enter
e2e_wait_for "│ PASSWORD PROTECTED SHELL"

# The right one, typed in either case, runs the shell; after it the pause, then the menu.
e2e_keys End Up Enter
e2e_wait_for "PASSWORD:"
e2e_keys demo Enter
# The child runs on the normal screen, where the banner stands.
e2e_wait_for "Lanrover - Lanrover System - By: Ashgrove"
e2e_keys "echo shell-ran-\$((6*7))" Enter
e2e_wait_for "shell-ran-42"
e2e_keys "exit" Enter
e2e_wait_for "Press ANY key to Continue..."
e2e_keys Space
e2e_wait_for "│ PASSWORD PROTECTED SHELL"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
echo "PASS"
