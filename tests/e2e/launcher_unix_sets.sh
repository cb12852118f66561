#!/usr/bin/env bash
# On this host a set runs as its file says: the command line reaches the program as written
# (the demo's sets and the README's first set file among them), the program password is the
# whole text typed, a file that is no set runs nothing, and with /X the exit code tells a script
# whether the set's program was run (0) or not (4). The program writes the arguments it got to a
# file, which is compared.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
mkdir -p "$sets/apps" "$E2E_DIR/state"
cat >"$sets/apps/args.sh" <<SCRIPT
#!/bin/sh
for arg in "\$@"; do printf '%s\n' "\$arg"; done >"$E2E_DIR/args"
SCRIPT
chmod +x "$sets/apps/args.sh"
program='PROGRAM=D:\APPS\ARGS.SH'

# The README's first set file, with the probe for the editor; the demo's sets with their
# command lines as shipped.
sed -e 's|^PROGRAM=.*|'"${program//\\/\\\\}"'|' -e 's|/tmp/notes.txt|/tmp/Notes.txt -w|' \
  >"$sets/EDITOR.SET" <<'SET'
[SETUP]
NAME=Text Editor
PROGRAM=C:\USR\BIN\NANO
CMDLINE=/tmp/notes.txt
SET
for demo in DISK LISTING; do
  sed 's|^PROGRAM=.*|'"${program//\\/\\\\}"'|' "$E2E_SOURCE_DIR/examples/demo/sets/$demo.SET" \
    >"$sets/$demo.SET"
done
printf '[SETUP]\nNAME=Guarded\n%s\nPROGPASS=DEMO\n' "$program" >"$sets/GUARDED.SET"
printf '[SETPU]\nNAME=Typo\n%s\n' "$program" >"$sets/TYPO.SET"
printf 'NAME=No Section\n%s\n' "$program" >"$sets/NOSECT.SET"
head -c 512 /dev/urandom | tr -d '[' >"$sets/RANDOM.SET"
printf '[SETUP]\nNAME=Missing Program\nPROGRAM=C:\\NO\\SUCH\\PROGRAM\n' >"$sets/MISSING.SET"
printf '[SETUP]\nNAME=Server\nSERVER=FS9\nUSER=DEMO\nROOT=SYS:APPS\n%s\n' "$program" \
  >"$sets/SERVER.SET"

# Runs the launcher on one set with /Q /S /X (and any more arguments), from a fresh pane.
run_set() {
  rm -f "$E2E_DIR/args"
  e2e_stop
  e2e_start env "LANROVER_DRIVES=C=/;D=$sets" "LANROVER_NET=$E2E_DIR/no-network/NET.CFG" \
    "LANROVER_STATE=$E2E_DIR/state" 'COMSPEC=C:\BIN\SH' "$LANROVER_BIN" '/DD:\' /Q /S /X "$@"
}

expect_args() {
  [ -f "$E2E_DIR/args" ] || e2e_fail "$1: the program did not run"
  e2e_expect_eq "$(cat "$E2E_DIR/args")" "$2" "$1: the program's arguments"
}

expect_not_run() {
  [ -f "$E2E_DIR/args" ] && e2e_fail "$1: the program ran"
  e2e_capture | grep -qF "L A N R O V E R" && e2e_fail "$1: the menu was shown"
  return 0
}

# The command line as written.
run_set EDITOR
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of the editor set"
expect_args "the README's set" "/tmp/Notes.txt
-w"
run_set LISTING
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of Directory Listing"
expect_args "Directory Listing" "-la
/"
run_set DISK
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of Disk Space"
expect_args "Disk Space" "-h"

# The password is the whole text typed, without case: a longer text is refused.
run_set GUARDED
e2e_wait_for "PASSWORD:"
e2e_keys demoXYZ123 Enter
e2e_wait_for "Error executing GUARDED.SET"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code after a refused password"
expect_not_run "a refused password"
run_set GUARDED
e2e_wait_for "PASSWORD:"
e2e_keys Escape
e2e_wait_for "Error executing GUARDED.SET"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code after Esc at the password"
expect_not_run "Esc at the password"
run_set GUARDED
e2e_wait_for "PASSWORD:"
e2e_keys demo Enter
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after the password"
expect_args "the password given" ""

# A file that is no set runs nothing, not even the command interpreter.
for set in TYPO NOSECT RANDOM; do
  run_set "$set"
  e2e_wait_for "Error executing $set.SET"
  e2e_keys Enter
  e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code of $set.SET"
  expect_not_run "$set.SET"
done

# The other ways a set is not run, each after its popups.
run_set NOSUCH
e2e_wait_for "Error executing NOSUCH.SET"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code of a missing set"
expect_not_run "a missing set"
run_set MISSING
e2e_wait_for 'C:\NO\SUCH\PROGRAM - NOT FOUND!'
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code of a missing program"
expect_not_run "a missing program"
run_set SERVER
e2e_wait_for "Could Not Attach to File Server"
e2e_keys Enter
e2e_wait_for "Error executing SERVER.SET"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 4 "exit code of a failed connection"
expect_not_run "a failed connection"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"

# Without /X a set that is not run leads to the menu, and Esc still ends with 0.
rm -f "$E2E_DIR/args"
e2e_stop
e2e_start env "LANROVER_DRIVES=C=/;D=$sets" "$LANROVER_BIN" '/DD:\' /Q /S MISSING
e2e_wait_for 'C:\NO\SUCH\PROGRAM - NOT FOUND!'
e2e_keys Enter
e2e_wait_for "L A N R O V E R"
e2e_keys Escape
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc without /X"
echo "PASS"
