#!/usr/bin/env bash
# Crashes at random moments lose nothing on the demo network: 300 runs of lrnet logout killed
# part way (each followed by a login, which must work), and 200 runs of a server set whose
# launcher is killed at a random moment (or ends by itself). Afterwards the workstation's state
# and the server's connection table agree, nothing is left, and the set works again.
lib="$(dirname "$0")/lib.sh"
source "$lib"
e2e_require_launcher_and_lrnet
e2e_require_tmux
LOGOUTS=${LOGOUTS:-300}
LAUNCHES=${LAUNCHES:-200}

cp -R "$E2E_SOURCE_DIR/examples/demo/sets" "$E2E_SOURCE_DIR/examples/demo/network" "$E2E_DIR/"
mkdir -m 700 "$E2E_DIR/state"
tools="$(cd "$(dirname "$LRNET_BIN")" && pwd -P)"
settings=("LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" "LANROVER_NET=$E2E_DIR/network/NET.CFG"
          "LANROVER_STATE=$E2E_DIR/state" "PATH=$tools:$PATH")
lrnet() { env "${settings[@]}" "$LRNET_BIN" "$@"; }
table="$E2E_DIR/network/fs1/bindery.connections"

# The slots the state lists and the slots the table gives this workstation, one a line each.
agree() {
  local listed held
  listed=$(awk -F'\t' '$1 == "CONN" { print $3 }' "$E2E_DIR/state/STATE" 2>/dev/null | sort)
  held=$(awk -F'\t' -v station="$E2E_DIR/state" '$4 == station { print $1 }' "$table" \
    2>/dev/null | sort)
  [ "$listed" = "$held" ] || e2e_fail "$1: the state lists slots '$listed', the table '$held'"
}
nothing_left() {
  lrnet whoami | grep -qx "no connections" || e2e_fail "$1: a connection stayed: $(lrnet whoami)"
  if lrnet map | grep -q "FS1/"; then e2e_fail "$1: a drive stayed: $(lrnet map)"; fi
  agree "$1"
  lrnet slist | grep -q "10 of 10 slots free" || e2e_fail "$1: $(lrnet slist)"
}

start=$SECONDS
killed=0
for ((run = 1; run <= LOGOUTS; run++)); do
  printf 'welcome\n' | lrnet login FS1 DEMO >/dev/null 2>"$E2E_DIR/login.err" ||
    e2e_fail "login $run after a killed logout: $(cat "$E2E_DIR/login.err")"
  env "${settings[@]}" "$LRNET_BIN" logout >/dev/null 2>&1 &
  sleep "0.00$((RANDOM % 10))"
  kill -KILL $! 2>/dev/null && killed=$((killed + 1))
  wait $! 2>/dev/null || true
  lrnet whoami >/dev/null
  agree "logout run $run"
done
lrnet logout >/dev/null
nothing_left "after the killed logouts"
echo "lrnet logout: $LOGOUTS runs, $killed killed, $((SECONDS - start)) s"

# The launcher runs in a pane, in the pane's foreground, one server set a run; the script
# kills it after a random pause of up to 0.2 s (a run takes about as long) and counts what it killed.
cat >"$E2E_DIR/launches.sh" <<SCRIPT
tty=\$(tty)
killed=0
for ((run = 1; run <= $LAUNCHES; run++)); do
  $(printf '%q ' env "${settings[@]}" "$LANROVER_BIN" '/DD:\' /Q /X /S FS1APP) <"\$tty" >"\$tty" 2>&1 &
  sleep "\$(printf '0.%03d' \$((RANDOM % 200)))"
  kill -KILL \$! 2>/dev/null && killed=\$((killed + 1))
  wait \$! 2>/dev/null
done
stty sane
echo "\$killed" >"$E2E_DIR/launches.killed"
SCRIPT
start=$SECONDS
e2e_start bash "$E2E_DIR/launches.sh"
E2E_TIMEOUT=300 e2e_wait_exit >/dev/null
killed=$(cat "$E2E_DIR/launches.killed")
nothing_left "after the killed launchers"
echo "launcher: $LAUNCHES runs, $killed killed, $((SECONDS - start)) s"
e2e_stop

e2e_start env "${settings[@]}" "$LANROVER_BIN" '/DD:\' /P /Q /X /S FS1APP
e2e_wait_for "drive:     Y:"
e2e_keys Space
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of the set after the crashes"
nothing_left "after the set that followed the crashes"
echo "PASS"
