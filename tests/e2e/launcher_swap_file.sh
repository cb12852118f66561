#!/usr/bin/env bash
# The swap file exists only while the child runs: it is gone at the pause after it. A child that
# cuts it, or puts a FIFO in its place, gets the launcher's menu back all the same, never a hang.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

# A copy of its own: the swap file goes to the launcher's directory, which is then this test's.
mkdir -p "$E2E_DIR/bin" "$E2E_DIR/sets/apps"
cp "$LANROVER_BIN" "$E2E_DIR/bin/lanrover"
for change in CUT FIFO; do
  printf '[SETUP]\nNAME=%s Set\nPROGRAM=D:\\APPS\\RUN.SH\nCMDLINE=%s\n' "$change" "$change" \
    >"$E2E_DIR/sets/$change.SET"
done
cat >"$E2E_DIR/sets/apps/run.sh" <<'SCRIPT'
#!/bin/sh
for f in "$SWAP_DIR"/*.SWP; do
  case "$1" in
    CUT) : >"$f" ;;
    FIFO) rm "$f" && mkfifo "$f" ;;
  esac
done
echo "CHILD DID $1"
SCRIPT
chmod +x "$E2E_DIR/sets/apps/run.sh"
swap_files() { find "$E2E_DIR/bin" -name '*.SWP' | wc -l; }

for change in CUT FIFO; do
  e2e_start env 'COMSPEC=C:\BIN\SH' "LANROVER_DRIVES=C=/;D=$E2E_DIR/sets" LANROVER_EMS=0 \
    "SWAP_DIR=$E2E_DIR/bin" "$E2E_DIR/bin/lanrover" '/DD:\' /Q /P "$change"
  e2e_wait_for "CHILD DID $change"
  e2e_wait_for "Press ANY key to Continue..."
  [ "$change" = FIFO ] || e2e_expect_eq "$(swap_files)" 0 "swap files at the pause"
  e2e_keys x
  e2e_wait_for "[ENTER] = Run / [ESC] = Exit"
  e2e_wait_for " $change SET"
  e2e_expect_eq "$(e2e_pane alternate_on)" 1 "the launcher's screen is back"
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after $change"
  e2e_stop
  rm -f "$E2E_DIR/bin/"*.SWP
done
echo "PASS"
