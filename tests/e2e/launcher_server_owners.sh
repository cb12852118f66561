#!/usr/bin/env bash
# Who owns what a server set takes, with the real launcher and lrnet on the demo network: a
# failed login or a failed mapping leaves no connection, so the right set works next; two
# launchers of one workstation share FS1 and the first one's end leaves the second its drive,
# which the demo program names;
# a launcher killed while its program runs leaves nothing after the next network operation.
lib="$(dirname "$0")/lib.sh"
source "$lib"
e2e_require_launcher_and_lrnet

source "$E2E_SOURCE_DIR/examples/demo/demo-network"

use_demo_network() {
  demo_network "$E2E_DIR" "$(dirname "$LRNET_BIN")"
  settings=("${demo_settings[@]}" 'COMSPEC=C:\BIN\SH')
  # A server set that runs the interpreter on FS1, as DEMO; and one whose root is missing.
  printf '[SETUP]\nNAME=Server Shell\nSERVER=FS1\nUSER=DEMO\nPASSWORD=!tbi`ljb\nROOT=SYS:APPS\n' \
    >"$E2E_DIR/sets/FS1SH.SET"
  printf '[SETUP]\nNAME=No Root\nSERVER=FS1\nUSER=DEMO\nPASSWORD=!tbi`ljb\nROOT=SYS:NOPE\n' \
    >"$E2E_DIR/sets/FS1NOPE.SET"
}
lrnet() { env "${settings[@]}" "$LRNET_BIN" "$@"; }
launcher() { e2e_start env "${settings[@]}" "$LANROVER_BIN" '/DD:\' "$@"; }
nothing_left() {
  lrnet whoami | grep -qx "no connections" || e2e_fail "$1: a connection stayed: $(lrnet whoami)"
  if lrnet map | grep -q "FS1/"; then e2e_fail "$1: a drive stayed: $(lrnet map)"; fi
}
# The launcher of a pane (its shell's child).
launcher_pid() { pgrep -P "$(e2e_tmux display-message -p -t "$1" '#{pane_pid}')" -x lanrover; }

failed_sets_leave_nothing() (
  source "$lib"
  use_demo_network
  launcher /Q /S FS1BAD
  e2e_wait_for "Login Error:00FF"
  e2e_keys Enter
  e2e_wait_for "Could Not Attach to File Server"
  e2e_keys Enter
  e2e_wait_for "Error executing FS1BAD.SET"
  e2e_keys Enter
  e2e_wait_for "│ SERVER SET, WRONG PASSWORD"
  e2e_keys Escape
  e2e_wait_exit >/dev/null
  nothing_left "after a wrong password"
  e2e_stop

  launcher /Q /S FS1NOPE
  e2e_wait_for "Could Not Attach to File Server"
  nothing_left "after a missing root"
  e2e_keys Enter
  e2e_wait_for "Error executing FS1NOPE.SET"
  e2e_keys Enter Escape
  e2e_wait_exit >/dev/null
  if lrnet map V: FS1/SYS:APPS 2>/dev/null; then e2e_fail "a mapping needed no password"; fi
  e2e_stop

  launcher /P /X /S FS1APP
  e2e_wait_for "Attaching for Server FS1"
  e2e_wait_for "drive:     Y:"
  if e2e_capture | grep -q "Already Attached"; then e2e_fail "the failed sets left a connection"; fi
  e2e_wait_for "Press ANY key to Continue..."
  e2e_keys Space
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after /X"
  nothing_left "after the right set"
)

two_launchers_share_the_server() (
  source "$lib"
  use_demo_network
  launcher /Q /X /S FS1SH
  e2e_wait_for "Server Drive: Y"
  e2e_raw 'echo first-shell'
  e2e_keys Enter
  e2e_wait_for "first-shell"
  start_second_launcher
  e2e_raw 'exit'
  e2e_keys Enter
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of the first launcher"
  end_second_launcher
)

# The first of two launchers sharing FS1 has its terminal closed while its program runs: its
# own drive goes, the second keeps its drive and the login they share.
hangup_leaves_the_other_launcher_its_share() (
  source "$lib"
  use_demo_network
  launcher /Q /X /S FS1SH
  e2e_wait_for "Server Drive: Y"
  start_second_launcher
  kill -HUP "$(launcher_pid e2e)"
  e2e_expect_eq "$(e2e_wait_exit)" 129 "exit code of the first launcher after SIGHUP"
  if lrnet path Y: >/dev/null 2>&1; then e2e_fail "the first launcher's drive stayed: $(lrnet map)"; fi
  end_second_launcher
)

# The second launcher runs the demo program, which names the drive it was started from: X, though
# Y points at the same folder; it waits at the program's pause.
start_second_launcher() {
  e2e_tmux new-session -d -s second -x 80 -y 25 \
    "$(printf '%q ' env "${settings[@]}" "$LANROVER_BIN" '/DD:\' /P /Q /X /S FS1APP); sleep 600"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until e2e_tmux capture-pane -p -t second | grep -qF "Press ANY key to Continue..."; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the second launcher did not run its program"
    sleep 0.05
  done
  e2e_tmux capture-pane -p -t second | grep -qF "drive:     X:" ||
    e2e_fail "the demo program named another drive: $(e2e_tmux capture-pane -p -t second)"
}

# With the first launcher gone, the second still has its drive and login; once it ends too,
# nothing is left.
end_second_launcher() {
  lrnet path X: >/dev/null || e2e_fail "the second launcher's drive went: $(lrnet map)"
  lrnet whoami | grep -Eq "^FS1 +DEMO " || e2e_fail "the second launcher's login went"
  e2e_tmux send-keys -t second Space
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while launcher_pid second >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the second launcher did not end"
    sleep 0.05
  done
  e2e_tmux kill-session -t second
  nothing_left "after the last launcher"
}

killed_launcher_leaves_nothing() (
  source "$lib"
  use_demo_network
  for sig in KILL TERM; do
    launcher /Q /S FS1SH
    e2e_wait_for "Server Drive: Y"
    lrnet whoami | grep -Eq "^FS1 +DEMO " || e2e_fail "DEMO is not logged in while it runs"
    kill "-$sig" "$(launcher_pid e2e)"
    e2e_wait_exit >/dev/null
    nothing_left "after SIG$sig"
    e2e_stop
    # The same set works again and takes the same letter.
    launcher /Q /X /S FS1SH
    e2e_wait_for "Server Drive: Y"
    e2e_raw 'exit'
    e2e_keys Enter
    e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after SIG$sig"
    nothing_left "after the set that followed SIG$sig"
    e2e_stop
  done
)

e2e_require_tmux
failed_sets_leave_nothing
two_launchers_share_the_server
hangup_leaves_the_other_launcher_its_share
killed_launcher_leaves_nothing
echo "PASS"
