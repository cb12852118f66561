#!/usr/bin/env bash
# In a locale whose character set is not UTF-8 (C, and Latin-1) the launcher writes no byte
# outside ASCII: the frame and the shades come in the terminal's line-drawing set, a set name
# written in UTF-8 as its nearest ASCII. The bytes are taken as written, through script(1).
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
command -v script >/dev/null || { echo "SKIP: script(1) is not installed" >&2; exit 77; }

mkdir "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Caf\xc3\xa9 Menu\n' >"$E2E_DIR/sets/CAFE.SET"
printf '[SETUP]\nNAME=Beta Set\n' >"$E2E_DIR/sets/BETA.SET"

# A Latin-1 locale of our own, made in the scratch directory: nothing of the host changes.
locales=("C")
mkdir "$E2E_DIR/locale"
if command -v localedef >/dev/null &&
   localedef -i en_US -f ISO-8859-1 "$E2E_DIR/locale/en_US.ISO-8859-1" >/dev/null 2>&1; then
  locales+=("en_US.ISO-8859-1")
else
  echo "note: no Latin-1 locale could be made; only C is tried" >&2
fi

for locale in "${locales[@]}"; do
  out="$E2E_DIR/typescript.$locale"
  # script(1) outlives the pane and waits for its child, so a launcher left at the menu by a
  # failed check is ended by the time bound instead of staying behind.
  e2e_start script -q -e -c "timeout --foreground $((E2E_TIMEOUT * 4)) env LOCPATH=$E2E_DIR/locale \
LC_ALL=$locale LANROVER_DRIVES='C=/;D=$E2E_DIR/sets' $LANROVER_BIN '/DD:\\'" "$out"
  # The pane keeps line-drawing cells as their VT100 letters, marked as such (SO, SI with -e):
  # the frame's side is an x of that set.
  e2e_wait_for "x CAFE MENU"
  e2e_wait_for "x BETA SET"
  e2e_capture -e | grep -F "BETA SET" | grep -q $'x[^ ]*\x0f BETA SET' ||
    e2e_fail "the frame is not in the line-drawing set in $locale"
  e2e_keys Escape
  e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code in $locale"
  e2e_stop
  if LC_ALL=C grep -q $'[\x80-\xff]' "$out"; then
    e2e_fail "bytes outside ASCII written in $locale: $(LC_ALL=C grep -o $'[\x80-\xff]' "$out" | head -3 | od -An -tx1)"
  fi
  # The switch into the line-drawing set: ESC ( 0 or SO, as the terminal type has it.
  LC_ALL=C grep -q $'\e(0\\|\x0e' "$out" || e2e_fail "no line drawing in $locale"
  # The frame's top left corner (l) and its line (q) go out in it.
  LC_ALL=C grep -q 'lqqqq' "$out" || e2e_fail "no frame in the line-drawing set in $locale"
done
echo "PASS"
