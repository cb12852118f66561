#!/usr/bin/env bash
# A terminal closed (SIGHUP) or a termination (SIGTERM) while a server set's program runs ends
# the program's group first, then runs the set's own clean-up: its drive is unmapped and its
# login ended at once, before any later network operation, and the launcher then ends by the
# signal. The workstation's STATE and the server's table are read as files, not through lrnet,
# which would take back what a dead launcher left.
source "$(dirname "$0")/lib.sh"
e2e_require_launcher_and_lrnet
e2e_require_tmux

cp -R "$E2E_SOURCE_DIR/examples/demo/sets" "$E2E_SOURCE_DIR/examples/demo/network" "$E2E_DIR/"
mkdir -m 700 "$E2E_DIR/state"
settings=("LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "LANROVER_NET=$E2E_DIR/network/NET.CFG"
          "LANROVER_STATE=$E2E_DIR/state" 'COMSPEC=C:\BIN\SH')
# A program on FS1 that starts one of its own and waits.
cat >"$E2E_DIR/network/fs1/sys/APPS/RUN.SH" <<SCRIPT
#!/bin/sh
sleep 600 &
echo \$! > $E2E_DIR/grandchild.pid
echo \$\$ > $E2E_DIR/child.pid
echo "PROGRAM WAITS"
wait
SCRIPT
chmod +x "$E2E_DIR/network/fs1/sys/APPS/RUN.SH"
printf '[SETUP]\nNAME=Server Run\nSERVER=FS1\nUSER=DEMO\nPASSWORD=!tbi`ljb\nROOT=SYS:APPS\nPROGRAM=RUN.SH\n' \
  >"$E2E_DIR/sets/FS1RUN.SET"
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ "$state" != Z* ]]
}
# Lines of a kind in a network file as it is on disk.
lines_of() { grep -c "^$1" "$2" 2>/dev/null || true; }

for sig in HUP TERM; do
  rm -f "$E2E_DIR/child.pid" "$E2E_DIR/grandchild.pid"
  e2e_start env "${settings[@]}" "$LANROVER_BIN" '/DD:\' /Q /X /S FS1RUN
  e2e_wait_for "PROGRAM WAITS"
  deadline=$((SECONDS + E2E_TIMEOUT))
  until [ -s "$E2E_DIR/grandchild.pid" ] && [ -s "$E2E_DIR/child.pid" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the program did not start"
    sleep 0.05
  done
  e2e_expect_eq "$(lines_of MAP "$E2E_DIR/state/STATE")" 1 "mappings while the program runs"
  e2e_expect_eq "$(lines_of CONN "$E2E_DIR/state/STATE")" 1 "connections while it runs"
  launcher=$(pgrep -P "$(e2e_pane pane_pid)" -x lanrover) || e2e_fail "launcher not found"
  kill "-$sig" "$launcher"
  e2e_expect_eq "$(e2e_wait_exit)" $((128 + $(kill -l "$sig"))) "exit code after SIG$sig"
  alive "$(cat "$E2E_DIR/child.pid")" && e2e_fail "the program outlived the launcher (SIG$sig): $(ps -o pid,ppid,stat,args -p "$(cat "$E2E_DIR/child.pid")")"
  alive "$(cat "$E2E_DIR/grandchild.pid")" && e2e_fail "the program's child outlived it (SIG$sig)"
  e2e_expect_eq "$(lines_of MAP "$E2E_DIR/state/STATE")" 0 "mappings after SIG$sig"
  e2e_expect_eq "$(lines_of CONN "$E2E_DIR/state/STATE")" 0 "connections after SIG$sig"
  table="$E2E_DIR/network/fs1/bindery.connections"
  e2e_expect_eq "$(grep -c "$(hostname)" "$table" || true)" 0 "slots after SIG$sig"
  e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen after SIG$sig"
  e2e_stop
done
echo "PASS"
