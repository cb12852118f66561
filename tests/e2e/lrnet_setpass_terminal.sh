#!/usr/bin/env bash
# lrnet setpass on a terminal asks for the old password and the new one twice, none echoed;
# then a login with the new password in another letter case succeeds and the old one fails.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/support/network.sh"
printf 'Zebra7x\n' | "$LRNET_BIN" setpass FS1 ADMIN >/dev/null || e2e_fail "setpass from a pipe"

e2e_start "$LRNET_BIN" setpass FS1 ADMIN
e2e_wait_for "Old password:"
e2e_raw "zEBRA7X"
e2e_keys Enter
e2e_wait_for "New password:"
e2e_raw "Quokka9y"
e2e_keys Enter
e2e_wait_for "New password again:"
e2e_raw "Quokka9y"
e2e_keys Enter
e2e_wait_for "Password of ADMIN on FS1 changed"
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of lrnet setpass"
e2e_capture | grep -qiE "zebra7x|quokka9y" && e2e_fail "a password was echoed"

set +e
printf 'ZEBRA7X\n' | "$LRNET_BIN" login FS1 ADMIN >/dev/null 2>"$E2E_DIR/old.err"
old_code=$?
printf 'qUOKKA9Y\n' | "$LRNET_BIN" login FS1 ADMIN >"$E2E_DIR/new.out" 2>&1
new_code=$?
set -e
e2e_expect_eq "$old_code" 1 "login with the old password"
grep -q "00FFh (wrong password)" "$E2E_DIR/old.err" || e2e_fail "old password: $(cat "$E2E_DIR/old.err")"
e2e_expect_eq "$new_code" 0 "login with the new password in another case"
grep -q "Logged in to FS1 as ADMIN" "$E2E_DIR/new.out" || e2e_fail "$(cat "$E2E_DIR/new.out")"
if grep -rqiE "zebra7x|quokka9y" "$net"; then e2e_fail "a file holds a password in the clear"; fi
