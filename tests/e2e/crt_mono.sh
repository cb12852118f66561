#!/usr/bin/env bash
# NO_COLOR makes a monochrome display: no colours go out, attributes follow the monochrome
# adapter (underline for foreground 1, reverse for 70h, nothing shown for 00h).
source "$(dirname "$0")/lib.sh"

e2e_start env NO_COLOR=1 "$E2E_PROGRAMS/ScreenProbe"
e2e_wait_for "SCREEN PROBE MONO"
screen=$(e2e_capture -e)
row=$(sed -n 7p <<<"$screen")
# tmux writes each cell's rendition in full: default colours are 39 and 49.
colours='\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)[;m]'
grep -aqE $'\e'"$colours" <<<"$screen" && e2e_fail "colours on a mono display"
sgr=$'(\e\\[[0-9;]*m)*'
grep -aqE $'\e\\[([0-9]*;)*4m'"$sgr"underline <<<"$row" || e2e_fail "no underline: $(cat -v <<<"$row")"
grep -aqE $'\e\\[([0-9]*;)*7m'"$sgr"reverse <<<"$row" || e2e_fail "no reverse: $(cat -v <<<"$row")"
grep -aqF "invisible" <<<"$row" && e2e_fail "attribute 00h shown"
e2e_keys q
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code"
echo "PASS"
