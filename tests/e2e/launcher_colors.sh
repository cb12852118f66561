#!/usr/bin/env bash
# A colour library built by lrcolor and put in the start directory recolours the launcher: the
# background fill and the title row (CSMenu Text and Header) and the pick list (CSStat Text)
# change from the built-in colours to the library's. A library cut short shows the
# "Failed to initialize " popup with its status, and the launcher goes on with the built-in
# colours. A library beside the launcher is found before the start directory's. Each run has a
# tmux server of its own.
lib="$(dirname "$0")/lib.sh"
source "$lib"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
[ -x "${LRCOLOR_BIN:-}" ] || e2e_fail "LRCOLOR_BIN is not set to lrcolor"
e2e_require_tmux

# A 16-colour terminal, so that every PC colour has an SGR code of its own.
term=xterm-256color
colors=$(tput -T "$term" colors 2>/dev/null || echo 0)
if [ "$colors" -lt 16 ]; then
  echo "SKIP: no terminfo entry with 16 colours for $term" >&2
  exit 77
fi

# The launcher looks in its own directory before the start directory: a library there would
# hide the one under test, and this test must not leave one there.
bindir=$(dirname "$LANROVER_BIN")
[ -z "$(find "$bindir" -maxdepth 1 -iname COLOR.OPL)" ] ||
  e2e_fail "a COLOR.OPL in the launcher's directory $bindir would be found first"

sets="$E2E_DIR/sets"
start="$E2E_DIR/start"
mkdir "$sets" "$start"
printf '[SETUP]\nNAME=Alpha Set\n' >"$sets/ALPHA.SET"
printf '[SETUP]\nNAME=Beta Set\n' >"$sets/BETA.SET"
printf '[SETUP]\nNAME=Gamma Set\n' >"$sets/GAMMA.SET"

# Every set is named: one the library lacks would be reported in a popup of its own.
cat >"$E2E_DIR/colors.txt" <<'DESCRIPTION'
[CSMenu]
Text   = 1E 07   # the background fill: yellow on blue
Header = 4F 70   # the title: bright white on red
[CSStat]
Text   = 2E 07   # the pick list: yellow on green
[CSView]
[CSWind]
[CSDial]
[CSDBUT]
DESCRIPTION
"$LRCOLOR_BIN" build "$E2E_DIR/colors.txt" "$E2E_DIR/COLOR.OPL" 2>"$E2E_DIR/build.err" ||
  e2e_fail "lrcolor build refused the description"
[ ! -s "$E2E_DIR/build.err" ] || e2e_fail "lrcolor build warned of a library naming every set"
# A description that leaves sets out still builds, with a warning for each set left out.
printf '[CSMenu]\n[CSDial]\n[CSDBUT]\n' >"$E2E_DIR/partial.txt"
"$LRCOLOR_BIN" build "$E2E_DIR/partial.txt" "$E2E_DIR/partial.opl" 2>"$E2E_DIR/partial.err" ||
  e2e_fail "lrcolor build refused a description that leaves sets out"
e2e_expect_eq "$(grep -c '^lrcolor: warning: ' "$E2E_DIR/partial.err")" 3 "warnings of sets left out"
for set in CSStat CSView CSWind; do
  grep -qF "has no [$set]: the launcher will show \"Failed to read [$set] Status = 17401\"" \
    "$E2E_DIR/partial.err" || e2e_fail "lrcolor build did not warn of $set left out"
done
# The bundled example builds too.
"$LRCOLOR_BIN" build "$E2E_SOURCE_DIR/examples/colors/demo-colors.txt" "$E2E_DIR/demo.opl" ||
  e2e_fail "lrcolor build refused examples/colors/demo-colors.txt"

# The SGR colours a 16-colour terminal shows for a PC attribute (hexadecimal), as "FG BG".
sgr_of() {
  local attr=$((16#$1))
  local fg=$((attr & 15)) bg=$(((attr >> 4) & 7))
  # PC colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
  ansi() { echo $((($1 & 2) | (($1 & 1) << 2) | (($1 & 4) >> 2))); }
  if [ "$fg" -lt 8 ]; then fg=$((30 + $(ansi "$fg"))); else fg=$((90 + $(ansi $((fg - 8))))); fi
  echo "$fg $((40 + $(ansi "$bg")))"
}

# The foreground and background SGR codes in effect at the first character of TEXT in a
# `capture-pane -e` dump (tmux writes only what changes, across line ends too), as "FG BG".
sgr_at() {
  perl -e '
    my ($file, $text) = @ARGV;
    open(my $in, "<", $file) or die "$file: $!";
    local $/; my $dump = <$in>;
    my ($fg, $bg) = ("39", "49");
    my ($plain, @at) = ("");
    while ($dump =~ /\G(?:\e\[([0-9;:]*)m|(.))/gs) {
      if (defined $2) { $plain .= $2; push @at, "$fg $bg"; next; }
      my @p = split /[;:]/, $1; @p = (0) unless @p;
      while (@p) {
        my $n = shift @p;
        $n = 0 if $n eq "";
        if ($n == 0) { ($fg, $bg) = ("39", "49"); }
        elsif (($n >= 30 && $n <= 37) || ($n >= 90 && $n <= 97) || $n == 39) { $fg = $n; }
        elsif (($n >= 40 && $n <= 47) || ($n >= 100 && $n <= 107) || $n == 49) { $bg = $n; }
        elsif ($n == 38 || $n == 48) {
          my $kind = shift(@p) // 0;
          my $v = "$n;$kind;" . join(";", splice(@p, 0, $kind == 5 ? 1 : 3));
          if ($n == 38) { $fg = $v; } else { $bg = $v; }
        }
      }
    }
    my $i = index($plain, $text);
    print $i < 0 ? "absent" : $at[$i];
  ' "$1" "$2"
}

# Starts the launcher from the start directory, waits for the pick list, writes the pane with
# its attributes to OUT, checks it against the SGR codes of the fill, title and pick list
# attributes, and ends the launcher with Esc. With POPUP, the popup of that text comes first
# and is answered with Enter. The start directory is drive E:, so the library is E:\COLOR.OPL.
# The launcher is $launcher, else LANROVER_BIN.
run_launcher() {
  local out=$1 fill=$2 title=$3 list=$4 popup=${5:-}
  (
    source "$lib"
    e2e_start env -C "$start" "TERM=$term" "LANROVER_DRIVES=C=/;D=$sets;E=$start" \
      "${launcher:-$LANROVER_BIN}" '/DD:\'
    if [ -n "$popup" ]; then
      e2e_wait_for "$popup"
      e2e_keys Enter
      e2e_wait_gone "$popup"
    fi
    e2e_wait_for "L A N R O V E R - $LANROVER_VERSION"
    e2e_wait_for "[ENTER] = Run / [ESC] = Exit"
    e2e_wait_for "│ GAMMA SET"
    e2e_capture | grep -qF "Failed to" && e2e_fail "a colour library popup stands on the menu"
    [ ! -f "$E2E_DIR/exit" ] || e2e_fail "the launcher ended before the menu"
    e2e_capture -e >"$out"
    e2e_capture | head -n 1 | grep -q '^▓' || e2e_fail "the screen does not start with the fill"
    e2e_expect_eq "$(sgr_at "$out" "▓")" "$(sgr_of "$fill")" "background fill colours"
    e2e_expect_eq "$(sgr_at "$out" "L A N R O V E R")" "$(sgr_of "$title")" "title row colours"
    e2e_expect_eq "$(sgr_at "$out" "BETA SET")" "$(sgr_of "$list")" "pick list colours"
    e2e_keys Escape
    e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code after Esc"
  )
}

# Without a library: the built-in CSMenu Text 70h (black on light grey), Header 1Ah and
# CSStat Text 1Fh. This run also shows that the session's terminal shows colours.
run_launcher "$E2E_DIR/builtin.txt" 70 1A 1F

# With the library in the start directory: its colours.
cp "$E2E_DIR/COLOR.OPL" "$start/COLOR.OPL"
run_launcher "$E2E_DIR/library.txt" 1E 4F 2E
for text in "▓" "L A N R O V E R" "BETA SET"; do
  [ "$(sgr_at "$E2E_DIR/library.txt" "$text")" != "$(sgr_at "$E2E_DIR/builtin.txt" "$text")" ] ||
    e2e_fail "the library left the colours at \"$text\" as they were"
done

# A library cut at 20 bytes cannot be opened: the popup gives its name and status, then the
# built-in colours.
head -c 20 "$E2E_DIR/COLOR.OPL" >"$start/COLOR.OPL"
run_launcher "$E2E_DIR/broken.txt" 70 1A 1F "Failed to initialize E:\\COLOR.OPL, Status = 10100"

# A copy of the launcher with the library beside it: that one is read, and the cut one in the
# start directory is not even opened.
mkdir "$E2E_DIR/bin"
cp "$LANROVER_BIN" "$E2E_DIR/bin/lanrover"
cp "$E2E_DIR/COLOR.OPL" "$E2E_DIR/bin/COLOR.OPL"
launcher="$E2E_DIR/bin/lanrover" run_launcher "$E2E_DIR/order.txt" 1E 4F 2E

[ -z "$(find "$bindir" -maxdepth 1 -iname COLOR.OPL)" ] ||
  e2e_fail "a COLOR.OPL was left in the launcher's directory"
echo "PASS"
