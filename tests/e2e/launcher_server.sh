#!/usr/bin/env bash
# Server sets on the real network, with the demo network copied into the scratch directory:
# picking the server set shows the notices, runs the demo program in the mapped drive's
# directory with the set's command line, and afterwards the mapping and the login are gone;
# /E ends with 10 and keeps the mapping; a user logged in with lrnet before the launcher starts
# stays logged in; with Y: and X: mapped the set takes W:; a wrong set password gives the login
# error and then the failed connection; a NET.CFG that cannot be read is named on standard error
# and leaves no server; so is a state directory others may write, and a start that writes no
# state makes no state directory.
lib="$(dirname "$0")/lib.sh"
source "$lib"
e2e_require_launcher_and_lrnet

source "$E2E_SOURCE_DIR/examples/demo/demo-network"

# A fresh copy of the demo sets and network in this case's scratch directory, and the settings
# that make the launcher, lrnet and the demo program use them.
use_demo_network() {
  demo_network "$E2E_DIR" "$(dirname "$LRNET_BIN")"
  settings=("${demo_settings[@]}")
  apps="$(cd "$E2E_DIR/network/fs1/sys/APPS" && pwd -P)"
}
lrnet() { env "${settings[@]}" "$LRNET_BIN" "$@"; }
launcher() { e2e_start env "${settings[@]}" "$LANROVER_BIN" '/DD:\' "$@"; }

pick_server_set() (
  source "$lib"
  use_demo_network
  launcher /P
  e2e_wait_for "│ SERVER PROGRAM ON FS1"
  e2e_keys Down Enter
  e2e_wait_for "Attaching for Server FS1"
  e2e_wait_for "Mapping Drive Y: "
  e2e_wait_for "runs in:   $apps"
  e2e_wait_for "arguments: hello from the menu"
  e2e_wait_for "drive:     Y:"
  e2e_wait_for "Press ANY key to Continue..."
  lrnet whoami | grep -Eq "^FS1 +DEMO " || e2e_fail "DEMO is not logged in while it runs"
  e2e_keys Space
  e2e_wait_for "│ SERVER PROGRAM ON FS1"
  if lrnet map | grep -q "^Y:"; then e2e_fail "the mapping stayed: $(lrnet map)"; fi
  if lrnet whoami | grep -q "^FS1 "; then e2e_fail "the connection stayed: $(lrnet whoami)"; fi
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
)

exit_after_connection() (
  source "$lib"
  use_demo_network
  launcher /E /S FS1APP
  e2e_expect_eq "$(e2e_wait_exit)" 10 "exit code of /E"
  lrnet map | grep -Eq "^Y: +FS1/SYS:" || e2e_fail "no Y: on FS1 after /E: $(lrnet map)"
  lrnet whoami | grep -Eq "^FS1 +DEMO " || e2e_fail "DEMO is not logged in after /E"
  lrnet logout FS1 >/dev/null
)

already_logged_in() (
  source "$lib"
  use_demo_network
  printf 'welcome\n' | lrnet login FS1 DEMO >/dev/null || e2e_fail "lrnet login refused"
  launcher /P /X /S FS1APP
  e2e_wait_for "Already Attached to Server: FS1"
  e2e_wait_for "drive:     Y:"
  e2e_wait_for "Press ANY key to Continue..."
  e2e_keys Space
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after /X"
  lrnet whoami | grep -Eq "^FS1 +DEMO " || e2e_fail "the user's login was ended: $(lrnet whoami)"
  if lrnet map | grep -q "^Y:"; then e2e_fail "the mapping stayed: $(lrnet map)"; fi
  lrnet logout FS1 >/dev/null
)

letters_taken() (
  source "$lib"
  use_demo_network
  printf 'welcome\n' | lrnet login FS1 DEMO >/dev/null || e2e_fail "lrnet login refused"
  lrnet map Y: FS1/SYS:PUBLIC >/dev/null || e2e_fail "lrnet map Y: refused"
  lrnet map X: FS1/SYS:LOGIN >/dev/null || e2e_fail "lrnet map X: refused"
  launcher /P /X /S /Q FS1APP
  e2e_wait_for "drive:     W:"
  e2e_keys Space
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after /X"
  lrnet map | grep -Eq "^Y: +FS1/SYS:PUBLIC" || e2e_fail "Y: was changed: $(lrnet map)"
  if lrnet map | grep -q "^W:"; then e2e_fail "the mapping stayed: $(lrnet map)"; fi
  lrnet logout >/dev/null
)

wrong_password() (
  source "$lib"
  use_demo_network
  launcher /S FS1BAD
  e2e_wait_for "Login Error:00FF"
  e2e_keys Enter
  e2e_wait_for "Could Not Attach to File Server"
  e2e_keys Enter
  e2e_wait_for "Error executing FS1BAD.SET"
  e2e_keys Enter
  e2e_wait_for "│ SERVER SET, WRONG PASSWORD"
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
  if lrnet map | grep -q "^Y:"; then e2e_fail "a drive was mapped: $(lrnet map)"; fi
  lrnet logout >/dev/null || true
)

faulty_network() (
  source "$lib"
  use_demo_network
  printf '[NETWORK]\nDEFAULT SERVER = FS1\nno key here\n' >"$E2E_DIR/network/NET.CFG"
  set +e
  env "${settings[@]}" "$LANROVER_BIN" '/?' >/dev/null 2>"$E2E_DIR/stderr"
  set -e
  grep -qF "lanrover: $E2E_DIR/network/NET.CFG:3:" "$E2E_DIR/stderr" ||
    e2e_fail "the faulty NET.CFG is not named: $(cat "$E2E_DIR/stderr")"
  launcher /S /Q FS1APP
  e2e_wait_for "Could Not Attach to File Server"
  e2e_keys Enter
  e2e_wait_for "Error executing FS1APP.SET"
  e2e_keys Enter
  e2e_wait_for "│ SERVER PROGRAM ON FS1"
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
)

state_directory() (
  source "$lib"
  use_demo_network
  rmdir "$E2E_DIR/state"
  set +e
  env "${settings[@]}" "$LANROVER_BIN" '/?' >/dev/null 2>"$E2E_DIR/stderr"
  [ ! -e "$E2E_DIR/state" ] || e2e_fail "the start made the state directory"
  [ ! -s "$E2E_DIR/stderr" ] || e2e_fail "a missing state directory is named: $(cat "$E2E_DIR/stderr")"
  mkdir -m 777 "$E2E_DIR/state"
  env "${settings[@]}" "$LANROVER_BIN" '/?' >/dev/null 2>"$E2E_DIR/stderr"
  set -e
  grep -qF "lanrover: $E2E_DIR/state: others may write the state directory" "$E2E_DIR/stderr" ||
    e2e_fail "the refused state directory is not named: $(cat "$E2E_DIR/stderr")"
)

e2e_require_tmux
pick_server_set
exit_after_connection
already_logged_in
letters_taken
wrong_password
faulty_network
state_directory
echo "PASS"
