#!/usr/bin/env bash
# A named set runs its program in the terminal: on the normal screen, in the program's own
# directory, with its command line, the launcher's saved screen in the swap file; Ctrl+C reaches
# only the child; the pause prompt stands below the child's output; then the launcher ends (/X)
# with 0, the swap file gone and the terminal as it was.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

mkdir -p "$E2E_DIR/sets/apps"
printf '[SETUP]\nNAME=Run Probe\nPROGRAM=D:\\APPS\\RUN.SH\nCMDLINE=hello world\n' \
  >"$E2E_DIR/sets/RUN.SET"
cat >"$E2E_DIR/sets/apps/run.sh" <<'SCRIPT'
#!/bin/sh
echo "CHILD RAN [$1 $2] IN $(pwd)"
echo "SWAP FILES: $(ls "$(dirname "$LANROVER_BIN")" | grep -c '\.SWP$')"
echo "CHILD WAITS"
read -r line
echo "CHILD NOT INTERRUPTED"
SCRIPT
chmod +x "$E2E_DIR/sets/apps/run.sh"

# No expanded memory: the launcher's saved screen goes to the swap file in drive C's current
# directory, the program's own, while the child runs.
e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" LANROVER_EMS=0 \
  "LANROVER_BIN=$LANROVER_BIN" "$LANROVER_BIN" \
  '/DD:\' /Q /S /X /P RUN
e2e_wait_for "CHILD WAITS"
e2e_capture | grep -qF "CHILD RAN [hello world] IN $E2E_DIR/sets/apps" ||
  e2e_fail "the child did not get its directory and command line"
e2e_capture | grep -qF "SWAP FILES: 1" || e2e_fail "no swap file while the child runs"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen while the child runs"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown for the child"

e2e_keys C-c
e2e_wait_for "Press ANY key to Continue..."
e2e_capture | grep -qF "CHILD NOT INTERRUPTED" && e2e_fail "Ctrl+C did not reach the child"
[ -f "$E2E_DIR/exit" ] && e2e_fail "Ctrl+C ended the launcher"
e2e_keys x

e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the run"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
screen=$(e2e_capture)
grep -qF "CHILD RAN [hello world]" <<<"$screen" || e2e_fail "the child's output is gone"
ls "$(dirname "$LANROVER_BIN")" | grep -q '\.SWP$' && e2e_fail "the swap file was left behind"
echo "PASS"
