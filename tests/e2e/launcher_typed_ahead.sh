#!/usr/bin/env bash
# Keys typed ahead are never replayed on the menu: two keys while "Running Program..." is up (the
# first ends the notice, the second was read with it), and two more while the program runs (they
# were the program's), and afterwards the menu is up and the program ran once. The same with a
# server set: one run, so one login, and no connection left. The program counts its runs in a
# file.
source "$(dirname "$0")/lib.sh"
e2e_require_launcher_and_lrnet

runs=$E2E_DIR/runs
sets=$E2E_DIR/sets
mkdir -p "$sets/apps"
cp -R "$E2E_SOURCE_DIR/examples/demo/network" "$E2E_DIR/"
mkdir -m 700 "$E2E_DIR/state"
cat >"$sets/apps/count.sh" <<SCRIPT
#!/bin/sh
echo run >>"$runs"
sleep 2
SCRIPT
chmod +x "$sets/apps/count.sh"
cp "$sets/apps/count.sh" "$E2E_DIR/network/fs1/sys/APPS/COUNT.SH"
printf '[SETUP]\nNAME=Counter\nPROGRAM=D:\\APPS\\COUNT.SH\n' >"$sets/LOCAL.SET"
printf '[SETUP]\nNAME=Counter\nSERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\nPROGRAM=COUNT.SH\n' \
  >"$sets/SERVER.SET"
settings=("LANROVER_DRIVES=C=/;D=$sets" "LANROVER_NET=$E2E_DIR/network/NET.CFG"
          "LANROVER_STATE=$E2E_DIR/state")
lrnet() { env "${settings[@]}" "$LRNET_BIN" "$@"; }

for set in LOCAL SERVER; do
  rm -f "$runs" "$sets"/*.SET.off
  for other in LOCAL SERVER; do
    [ "$other" = "$set" ] || mv "$sets/$other.SET" "$sets/$other.SET.off"
  done
  e2e_start env "${settings[@]}" "$LANROVER_BIN" '/DD:\' /S
  e2e_wait_for "│ COUNTER"
  e2e_keys Enter
  e2e_wait_for "Running Program..."
  e2e_keys Enter Enter
  # The program runs: keys typed now are its own, and it reads none.
  while [ ! -f "$runs" ]; do sleep 0.05; done
  e2e_keys x Enter
  e2e_wait_for "│ COUNTER"
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "$set: exit code after Esc on the menu"
  e2e_expect_eq "$(cat "$runs")" "run" "$set: runs of the program"
  e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "$set: modes"
  e2e_stop
  for other in LOCAL SERVER; do
    [ -f "$sets/$other.SET.off" ] && mv "$sets/$other.SET.off" "$sets/$other.SET"
  done
done
if lrnet whoami | grep -q "^FS1 "; then e2e_fail "a connection stayed: $(lrnet whoami)"; fi
echo "PASS"
