#!/usr/bin/env bash
# A fatal signal to the launcher while its child runs (SIGHUP, and one outside the classic set,
# SIGUSR1) ends the child's process group first, its own children included, then deletes the swap
# file and gives the terminal back: no child left, no swap file, the terminal modes as they were.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

# A copy of its own: the swap file goes to the launcher's directory, which is then this test's.
mkdir -p "$E2E_DIR/bin" "$E2E_DIR/sets/apps"
cp "$LANROVER_BIN" "$E2E_DIR/bin/lanrover"
printf '[SETUP]\nNAME=Long Child\nPROGRAM=D:\\APPS\\RUN.SH\n' >"$E2E_DIR/sets/LONG.SET"
cat >"$E2E_DIR/sets/apps/run.sh" <<'SCRIPT'
#!/bin/sh
sleep 600 &
echo $! > grandchild.pid
echo $$ > child.pid
echo "CHILD WAITS"
wait
SCRIPT
chmod +x "$E2E_DIR/sets/apps/run.sh"
swap_files() { find "$E2E_DIR/bin" -name '*.SWP' | wc -l; }
# Running, not only a zombie waiting for whoever reaps orphans here.
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ "$state" != Z* ]]
}

for sig in HUP USR1; do
  rm -f "$E2E_DIR/sets/apps/"*.pid
  e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" LANROVER_EMS=0 \
    "$E2E_DIR/bin/lanrover" '/DD:\' /Q /X LONG
  e2e_wait_for "CHILD WAITS"
  e2e_expect_eq "$(swap_files)" 1 "swap files while the child runs"
  child=$(cat "$E2E_DIR/sets/apps/child.pid")
  grandchild=$(cat "$E2E_DIR/sets/apps/grandchild.pid")
  launcher=$(pgrep -P "$(e2e_pane pane_pid)" -x lanrover) || e2e_fail "launcher not found"
  kill "-$sig" "$launcher"
  e2e_expect_eq "$(e2e_wait_exit)" $((128 + $(kill -l "$sig"))) "exit code after SIG$sig"
  alive "$child" && e2e_fail "the child outlived the launcher after SIG$sig"
  alive "$grandchild" && e2e_fail "the child's own child outlived the launcher after SIG$sig"
  e2e_expect_eq "$(swap_files)" 0 "swap files after SIG$sig"
  e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen after SIG$sig"
  e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor after SIG$sig"
  e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "modes after SIG$sig"
  e2e_stop
done
echo "PASS"
