#!/usr/bin/env bash
# /? after popups (a colour library that cannot be opened is reported before the command line is
# read): the terminal is given back first, so the banner and the usage text stand on the normal
# screen as plain text, and the launcher ends with 9 with the terminal as it was.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
[ -z "$(find "$(dirname "$LANROVER_BIN")" -maxdepth 1 -iname COLOR.OPL)" ] ||
  e2e_fail "a COLOR.OPL in the launcher's directory would be found first"

mkdir "$E2E_DIR/start"
printf 'not a colour library' >"$E2E_DIR/start/COLOR.OPL"

e2e_start env -C "$E2E_DIR/start" "LANROVER_DRIVES=C=/;E=$E2E_DIR/start" "$LANROVER_BIN" '/?'
e2e_wait_for "Failed to initialize E:\\COLOR.OPL"
e2e_keys Enter
e2e_expect_eq "$(e2e_wait_exit)" 9 "exit code after /?"
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
e2e_expect_eq "$(cat "$E2E_DIR/stty.after")" "$(cat "$E2E_DIR/stty.before")" "terminal modes"
screen=$(e2e_capture)
e2e_expect_eq "$(grep -c '^Lanrover - Lanrover System - By: Ashgrove$' <<<"$screen")" 1 "banner"
for line in "Lanrover System - Version: $LANROVER_VERSION" "   Lanrover [options] [Execute Set]" \
  "        /M           - Force Mono"; do
  grep -qxF -- "$line" <<<"$screen" || e2e_fail "usage line missing: $line"
done
echo "PASS"
