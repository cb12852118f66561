# Shared helpers of the end-to-end tests: run a command in a detached tmux pane of 80 x 25 (or
# E2E_COLS x E2E_ROWS) on a private server, type into it, wait for text, capture the pane and get the exit code.
# Source it, then: e2e_start CMD...; e2e_wait_for TEXT; e2e_keys KEY...; e2e_wait_exit.
# The server's socket lives in the scratch directory, so both go away when the script ends,
# however it ends.

set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lanrover-e2e.XXXXXX")
E2E_SOCKET="$E2E_DIR/tmux.socket"
export LC_ALL=C.UTF-8

e2e_tmux() { tmux -S "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# A runner may say where it is in E2E_CONTEXT; the message then names it.
e2e_fail() {
  echo "FAIL: ${E2E_CONTEXT:+$E2E_CONTEXT: }$*" >&2
  if [ -n "${E2E_STARTED:-}" ]; then
    echo "--- pane ---" >&2
    e2e_tmux capture-pane -p -t e2e >&2 2>/dev/null || true
    echo "------------" >&2
  fi
  exit 1
}

e2e_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed" >&2
    exit 77
  fi
}

# The network cases need the launcher and lrnet of this build.
e2e_require_launcher_and_lrnet() {
  [ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
  if [ ! -x "${LRNET_BIN:-}" ]; then
    echo "SKIP: no lrnet in this build" >&2
    exit 77
  fi
}

# Runs the command (its arguments are quoted as given) in the pane, in the scratch directory's
# parent shell. Before it, `stty -a` goes to $E2E_DIR/stty.before; after it, its exit code to
# $E2E_DIR/exit and `stty -a` to $E2E_DIR/stty.after. The pane then stays as the command left
# it (the shell waits without touching the terminal) until the script ends. With E2E_STDERR set
# to a file, the command's standard error goes there instead of to the pane.
e2e_start() {
  e2e_require_tmux
  local quoted
  quoted=$(printf '%q ' "$@")
  [ -z "${E2E_STDERR:-}" ] || quoted+="2>$(printf '%q' "$E2E_STDERR")"
  mkfifo "$E2E_DIR/go" "$E2E_DIR/end"
  cat >"$E2E_DIR/run.sh" <<SCRIPT
read -r _ < "$E2E_DIR/go"
stty -a > "$E2E_DIR/stty.before"
$quoted
echo \$? > "$E2E_DIR/exit.tmp"
stty -a > "$E2E_DIR/stty.after"
mv "$E2E_DIR/exit.tmp" "$E2E_DIR/exit"
read -r _ < "$E2E_DIR/end"
SCRIPT
  e2e_tmux new-session -d -s e2e -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" "exec bash $E2E_DIR/run.sh"
  e2e_tmux set-option -t e2e remain-on-exit on >/dev/null
  e2e_tmux set-option -t e2e status off >/dev/null
  E2E_STARTED=1
  echo go > "$E2E_DIR/go"
}

# Ends the pane and its server, so that e2e_start can run another command (a test of several
# runs); what the runs left in $E2E_DIR stays.
e2e_stop() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -f "$E2E_DIR/go" "$E2E_DIR/end" "$E2E_DIR/exit"
  E2E_STARTED=
}

# The pane as text; with -e, with its attributes as escape sequences.
e2e_capture() { e2e_tmux capture-pane -p "$@" -t e2e; }

# A tmux format of the pane, such as alternate_on or cursor_flag.
e2e_pane() { e2e_tmux display-message -p -t e2e "#{$1}"; }

# Waits until the pane shows TEXT (a fixed string), polling; fails after E2E_TIMEOUT seconds.
e2e_wait_for() {
  local text=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  while ! e2e_capture | grep -qF -- "$text"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for: $text"
    sleep 0.05
  done
}

# Waits until the pane no longer shows TEXT.
e2e_wait_gone() {
  local text=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  while e2e_capture | grep -qF -- "$text"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for this to go: $text"
    sleep 0.05
  done
}

# Keys by tmux name (Enter, Escape, Up, C-c, ...) or as text.
e2e_keys() { e2e_tmux send-keys -t e2e "$@"; }

# Bytes exactly as given (for example a raw SGR mouse report "\e[<0;10;5M" written with $'...').
e2e_raw() { e2e_tmux send-keys -t e2e -l "$1"; }

# Waits for the command to end and prints its exit code.
e2e_wait_exit() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ ! -f "$E2E_DIR/exit" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for the command to end"
    sleep 0.05
  done
  cat "$E2E_DIR/exit"
}

e2e_expect_eq() {
  [ "$1" = "$2" ] || e2e_fail "${3:-values differ}: expected '$2', got '$1'"
}
