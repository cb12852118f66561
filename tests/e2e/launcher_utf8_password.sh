#!/usr/bin/env bash
# A program password written in UTF-8, as this host's editors write it, and the same word typed
# at the prompt meet as the same letters, without case; another word is still refused.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"

sets=$E2E_DIR/sets
mkdir -p "$sets"
cat >"$sets/ran.sh" <<SCRIPT
#!/bin/sh
echo ran >"$E2E_DIR/ran"
SCRIPT
chmod +x "$sets/ran.sh"
printf '[SETUP]\nNAME=Café\nPROGRAM=D:\\RAN.SH\nPROGPASS=café\n' >"$sets/CAFE.SET"

# Types WORD at the password prompt of CAFE.SET and prints the exit code.
try_password() {
  rm -f "$E2E_DIR/ran"
  e2e_stop
  e2e_start env "LANROVER_DRIVES=C=/;D=$sets" 'COMSPEC=C:\BIN\SH' "$LANROVER_BIN" '/DD:\' /Q /S /X CAFE
  e2e_wait_for "PASSWORD:"
  e2e_keys -l "$1"
  e2e_keys Enter
  if [ -n "${2:-}" ]; then
    e2e_wait_for "$2"
    e2e_keys Enter
  fi
  e2e_wait_exit
}

for typed in café CAFÉ Café; do
  e2e_expect_eq "$(try_password "$typed")" 0 "exit code after typing $typed"
  [ -f "$E2E_DIR/ran" ] || e2e_fail "the program did not run after typing $typed"
done
e2e_expect_eq "$(try_password cafe "Error executing CAFE.SET")" 4 "exit code after typing cafe"
[ -f "$E2E_DIR/ran" ] && e2e_fail "the program ran after a wrong password"
echo "PASS"
