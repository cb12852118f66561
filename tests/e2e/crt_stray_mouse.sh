#!/usr/bin/env bash
# Mouse reports that reached the terminal while the screen was up but were never read (the
# release after the press that closed a dialog) are not left for what gets the terminal next:
# the shell after the end, a child while the screen is handed over. What that reads next is
# only what is typed then, and no report shows as text.
lib="$(dirname "$0")/lib.sh"
source "$lib"
probe="$E2E_PROGRAMS/StrayInputProbe"

# The probe holds until a line comes on the fifo; the write gives up rather than hang.
go_on() { timeout "$E2E_TIMEOUT" bash -c 'echo go > "$1"' _ "$1" || e2e_fail "the probe never read its hold"; }

leave_reports() {
  e2e_wait_for "STRAY PROBE READY"
  e2e_raw $'\e[<0;23;6M'
  e2e_raw $'\e[<0;23;6m'
  e2e_raw $'\e[<32;30;8M'
}

no_report_text() {
  e2e_capture | grep -qF "[<" && e2e_fail "a mouse report showed as text"
  return 0
}

at_exit() (
  source "$lib"  # a pane, server and scratch directory of its own
  mkfifo "$E2E_DIR/hold"
  e2e_start bash -c '"$1" exit "$2"; IFS= read -r line; printf "SHELL-READ=[%s]\n" "$line" | cat -v' \
    _ "$probe" "$E2E_DIR/hold"
  leave_reports
  go_on "$E2E_DIR/hold"
  e2e_wait_for "PROBE-GONE"
  e2e_keys "typed" Enter
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code"
  e2e_capture | grep -qF "SHELL-READ=[typed]" || e2e_fail "the shell read more than was typed"
  e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off at the end"
  no_report_text
)

before_child() (
  source "$lib"  # a pane, server and scratch directory of its own
  mkfifo "$E2E_DIR/hold"
  e2e_start "$probe" child "$E2E_DIR/hold"
  leave_reports
  go_on "$E2E_DIR/hold"
  e2e_wait_for "CHILD-WAITING"
  e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off for the child"
  e2e_keys "typed" Enter
  # The launcher's screen comes back after the child, and goes at the end.
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code"
  e2e_capture | grep -qF "CHILD-READ=[typed]" || e2e_fail "the child read more than was typed"
  no_report_text
)

e2e_require_tmux
at_exit
before_child
echo "PASS"
