#!/usr/bin/env bash
# Without COMSPEC a command line goes to /bin/sh, whatever the user's login shell: with SHELL
# /bin/false, the launcher itself or tcsh (a shell that is not POSIX; that row is skipped when
# tcsh is not installed) every set runs its program with the same arguments, written to a file
# and compared with the table, which is the README's. A set without PROGRAM starts the user's
# shell (/bin/sh for the launcher) in the set's ROOT, where it says which shell it is and where
# it stands; with SHELL /bin/false it ends at once and the menu is back.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
home=$E2E_DIR/home
mkdir -p "$sets/apps" "$sets/work" "$home"
# Each shell shows this prompt once it reads its input: keys typed before that may go with the
# launcher's own, which are dropped at the hand-over.
prompt="shell-ready> "
printf 'set prompt="%s"\n' "$prompt" >"$home/.tcshrc"
: >"$sets/apps/A.SET"
: >"$sets/apps/B.SET"
cat >"$sets/apps/args.sh" <<SCRIPT
#!/bin/sh
for arg in "\$@"; do printf '%s\n' "\$arg"; done >"$E2E_DIR/args"
SCRIPT
chmod +x "$sets/apps/args.sh"
printf '[SETUP]\nNAME=Shell Here\nROOT=D:\\WORK\n' >"$sets/SHELL.SET"

# The command lines, each with the arguments the program gets, one a line ($HOME is $home).
command_lines=(
  '-h /tmp'
  'C:\DATA\FILE.TXT /X'
  "'C:\\DATA\\FILE.TXT' C:\\\\DATA"
  '*.SET'
  "'*.SET' \"*.SET\""
  '"two words" x'
  "\$HOME '\$HOME' ~"
  'one > redirected.txt'
)
expected_args=(
  $'-h\n/tmp'
  $'C:DATAFILE.TXT\n/X'
  $'C:\\DATA\\FILE.TXT\nC:\\DATA'
  $'A.SET\nB.SET'
  $'*.SET\n*.SET'
  $'two words\nx'
  "$home"$'\n$HOME\n'"$home"
  'one'
)
for i in "${!command_lines[@]}"; do
  printf '[SETUP]\nNAME=Arguments %s\nPROGRAM=D:\\APPS\\ARGS.SH\nCMDLINE=%s\n' "$i" \
    "${command_lines[$i]}" >"$sets/ARGS$i.SET"
done

shells=(/bin/false "$LANROVER_BIN")
if command -v tcsh >/dev/null 2>&1; then
  shells+=("$(command -v tcsh)")
else
  echo "tcsh is not installed: its row is skipped" >&2
fi

# Runs the launcher with the login shell $1 and no COMSPEC, and its further arguments.
launcher() {
  local shell=$1
  shift
  e2e_stop
  e2e_start env -u COMSPEC "SHELL=$shell" "HOME=$home" "PS1=$prompt" "LANROVER_DRIVES=C=/;D=$sets" \
    "$LANROVER_BIN" '/DD:\' /Q /S "$@"
}

for shell in "${shells[@]}"; do
  for i in "${!command_lines[@]}"; do
    rm -f "$E2E_DIR/args"
    launcher "$shell" /X "ARGS$i"
    e2e_expect_eq "$(e2e_wait_exit)" 0 "SHELL=$shell: exit code of ${command_lines[$i]}"
    [ -f "$E2E_DIR/args" ] || e2e_fail "SHELL=$shell: ${command_lines[$i]}: the program did not run"
    e2e_expect_eq "$(cat "$E2E_DIR/args")" "${expected_args[$i]}" \
      "SHELL=$shell: the arguments of ${command_lines[$i]}"
  done
  [ -f "$sets/apps/redirected.txt" ] || e2e_fail "SHELL=$shell: the redirection made no file"
  rm -f "$sets/apps/redirected.txt"

  rm -f "$sets/work/shell.txt"
  launcher "$shell"
  e2e_wait_for "│ SHELL HERE"
  e2e_keys End Enter
  if [ "$shell" = /bin/false ]; then
    # The user's shell lets nobody in: it ends at once, and no other shell is started for it.
    e2e_wait_for "│ SHELL HERE"
    sleep 0.5
    e2e_capture | grep -qF "│ SHELL HERE" || e2e_fail "SHELL=/bin/false: the menu did not stay"
  else
    expected=$(basename "$shell")
    [ "$shell" = "$LANROVER_BIN" ] && expected=sh
    e2e_wait_for "${prompt% }"  # the pane keeps no trailing blank
    e2e_keys 'ps -o comm= -p $$ > shell.txt; pwd >> shell.txt; exit' Enter
    e2e_wait_for "│ SHELL HERE"
    e2e_expect_eq "$(cat "$sets/work/shell.txt")" "$expected"$'\n'"$(cd "$sets/work" && pwd -P)" \
      "SHELL=$shell: the shell of the set without PROGRAM and where it started"
  fi
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "SHELL=$shell: exit code after Esc"
  e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "modes ($shell)"
done
echo "PASS"
