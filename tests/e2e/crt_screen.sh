#!/usr/bin/env bash
# In a real terminal: every code page 437 byte shows as its PC glyph, keys arrive as BIOS key
# words, SGR mouse reports as presses and releases, and NO_COLOR gives the monochrome rules.
source "$(dirname "$0")/lib.sh"

glyphs=' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"#$%&'"'"'()*+,-./0123456789:;<=>?'
glyphs+='@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂'
glyphs+='ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'
glyphs+='└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ '

e2e_start "$E2E_PROGRAMS/ScreenProbe"
e2e_wait_for "SCREEN PROBE COLOUR"
# The rows end where the glyphs do (the pane drops the trailing blank of byte FFh).
shown=$(e2e_capture | sed -n 2,5p | tr -d '\n')
e2e_expect_eq "$shown" "${glyphs% }" "glyphs of bytes 0-255"
e2e_capture -e | sed -n 2p | grep -aqE $'(\e\\[93m\e\\[44m|\e\\[93;44m)' ||
  e2e_fail "1Eh is not yellow on blue"

e2e_keys Enter
e2e_wait_for "1 KEY 1C0D"
e2e_keys Up
e2e_wait_for "2 KEY 4800"
e2e_keys F10
e2e_wait_for "3 KEY 4400"
e2e_keys C-c
e2e_wait_for "4 BREAK"
e2e_raw $'\e[<0;10;5M'
e2e_wait_for "5 PRESS L 10,5"
e2e_raw $'\e[<32;11;6M'
e2e_wait_for "6 MOTION L 11,6"
e2e_raw $'\e[<0;11;6m'
e2e_wait_for "7 RELEASE L 11,6"
e2e_raw $'\e[<2;3;4M'
e2e_wait_for "8 PRESS R 3,4"
# Sequences with no key behind them are dropped: the next key is event 9. The wheel is the
# arrows, a notch a key.
e2e_raw $'\e[99~\e[?1;2c\e[<66;1;1M'
e2e_keys a
e2e_wait_for "9 KEY 1E61"
e2e_raw $'\e[<65;1;1M'
e2e_wait_for "10 KEY 5000"
# A smaller terminal shows the top left of the same image, a larger one all of it again.
e2e_tmux resize-window -t e2e -x 40 -y 12
e2e_wait_for "SIZE 40x12"
narrow=$(e2e_capture)
[ "$(wc -l <<<"$narrow")" -le 12 ] || e2e_fail "more rows than the pane after shrinking"
e2e_expect_eq "$(sed -n 3p <<<"$narrow")" "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\`abcdefg" "row 3 at 40 columns"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "SIZE 80x25"
e2e_keys b
e2e_wait_for "11 KEY 3062"
shown=$(e2e_capture | sed -n 2,5p | tr -d '\n')
e2e_expect_eq "$shown" "${glyphs% }" "glyphs after growing again"
e2e_keys q
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code"
echo "PASS"
