#!/usr/bin/env bash
# The launcher as a user's login shell: a user made for the test whose shell is a copy of the
# launcher, with its sets beside it (LANROVER.SET), logs in with su -. The menu comes up with no
# argument; a set's program runs in its own directory (a PROGRAM without a directory is looked
# for in the launcher's directory, current at the start); the set without PROGRAM starts /bin/sh
# (the user's shell is the launcher itself) in the interpreter's own directory; Esc ends the
# launcher, and with it the login. Runs as root only (it makes a user), and removes the user on every way out.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making a user needs root"
for tool in useradd userdel su; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
e2e_require_tmux

user="lrlogin$$"
login_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  if id "$user" >/dev/null 2>&1; then
    # The user's processes end with the pane (su and the launcher get its hang-up); userdel
    # refuses a user who still has one, so it waits for them, a bounded time.
    local tries=0
    while pgrep -u "$user" >/dev/null 2>&1 && [ "$tries" -lt 100 ]; do
      sleep 0.05
      tries=$((tries + 1))
    done
    rm -rf "/tmp/lanrover-$(id -u "$user")"
    userdel "$user" >/dev/null 2>&1 || userdel -f "$user" >/dev/null 2>&1 || true
  fi
  e2e_cleanup
}
trap login_cleanup EXIT

# The scratch directory is the user's way to the launcher and its home.
chmod 755 "$E2E_DIR"
home=$E2E_DIR/home
shell=$E2E_DIR/lr/lanrover
mkdir -m 755 "$home" "$E2E_DIR/lr" "$E2E_DIR/lr/LANROVER.SET"
install -m 755 "$LANROVER_BIN" "$shell"
printf '[SETUP]\nNAME=Where Am I\nPROGRAM=WHERE.SH\n' >"$E2E_DIR/lr/LANROVER.SET/WHERE.SET"
printf '[SETUP]\nNAME=Command Shell\n' >"$E2E_DIR/lr/LANROVER.SET/SHELL.SET"
printf '#!/bin/sh\npwd -P > ~/where.txt\n' >"$E2E_DIR/lr/where.sh"
chmod 755 "$E2E_DIR/lr/where.sh"
useradd --no-create-home --home-dir "$home" --shell "$shell" "$user"
chown -R "$user:" "$home"

e2e_start su - "$user"
e2e_wait_for " COMMAND SHELL "
e2e_wait_for " WHERE AM I "
e2e_keys Down Enter
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -s "$home/where.txt" ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the set's program did not run"
  sleep 0.05
done
e2e_expect_eq "$(cat "$home/where.txt")" "$(cd "$E2E_DIR/lr" && pwd -P)" "where the program ran"
e2e_wait_gone "Running Program..."
e2e_wait_for " WHERE AM I "

e2e_keys Up Enter
e2e_wait_gone " COMMAND SHELL "
# The shell's prompt ("$" for a user) once it reads its input: keys typed before that may go
# with the launcher's own, which are dropped at the hand-over.
deadline=$((SECONDS + E2E_TIMEOUT))
until e2e_capture | grep -qE '^\$ *$'; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the shell showed no prompt"
  sleep 0.05
done
e2e_keys 'ps -o comm= -p $$ > ~/shell.txt; pwd -P >> ~/shell.txt; exit' Enter
e2e_wait_for " COMMAND SHELL "
e2e_expect_eq "$(cat "$home/shell.txt" 2>/dev/null)" "sh"$'\n'"$(cd /bin && pwd -P)" \
  "the shell of the set without PROGRAM and where it started"

e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of su after Esc on the menu"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
echo "PASS"
