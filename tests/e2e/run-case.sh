#!/usr/bin/env bash
# Runs one end-to-end case kept as data: tests/e2e/run-case.sh tests/e2e/cases/<name>.
# The folder holds (see cases/README.md): sets/ (optional), args, env (optional), command
# (optional), size (optional), keys, expect (optional) and exit. The launcher runs in a tmux pane
# on a copy of the sets; the steps of keys are taken in order, the exit code is compared, the
# terminal must be as it was, then the checks of expect are made on the screen it left and, when
# a step of expect looks at it, on its standard error (which then goes to a file, not the pane).
source "$(dirname "$0")/lib.sh"

case_dir=${1:?usage: run-case.sh CASE_DIR}
case_name=$(basename "$case_dir")
[ -f "$case_dir/exit" ] || e2e_fail "case $case_name has no exit file"
[ -f "$case_dir/keys" ] || e2e_fail "case $case_name has no keys file"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
E2E_CONTEXT="case $case_name"

# ${NAME} in any line of the case stands for one of these; any other ${...} is a mistake.
# The line, expanded, is left in $expanded (no subshell, so that a mistake ends the case).
expand() {
  expanded=$1
  expanded=${expanded//'${SETS}'/"$E2E_DIR/sets"}
  expanded=${expanded//'${VERSION}'/"$LANROVER_VERSION"}
  expanded=${expanded//'${LANROVER_BIN}'/"$LANROVER_BIN"}
  expanded=${expanded//'${LANROVER_DIR}'/"$(dirname "$LANROVER_BIN")"}
  expanded=${expanded//'${SOURCE}'/"$E2E_SOURCE_DIR"}
  expanded=${expanded//'${PROGRAMS}'/"$E2E_PROGRAMS"}
  [[ $expanded != *'${'* ]] || e2e_fail "unknown placeholder in $case_name: $1"
}

# The lines of a file of the case, expanded, without comments and blank lines, into $lines.
load() {
  local line
  lines=()
  [ -f "$case_dir/$1" ] || return 0
  while IFS= read -r line || [ -n "$line" ]; do
    [[ -z $line || $line == '#'* ]] && continue
    expand "$line"
    lines+=("$expanded")
  done <"$case_dir/$1"
}

# A text between double quotes keeps its outer spaces; the quotes are not part of it.
unquote() {
  local text=$1
  if [[ ${#text} -ge 2 && $text == '"'*'"' ]]; then text=${text:1:-1}; fi
  printf '%s' "$text"
}

# Polls until the check succeeds; fails after E2E_TIMEOUT seconds with the message and what
# the check last found ($found, an escape shown as \e).
until_true() {
  local message=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  found=
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$message${found:+
  found: \"${found//$'\e'/\\e}\"}"
    sleep 0.05
  done
}

shows_styled() { e2e_capture -e | grep -qF -- "$1"; }
hides_styled() { ! shows_styled "$1"; }
row_is() {
  found=$(e2e_capture | sed -n "$1p")
  [ "$found" = "$2" ]
}
text_at() {
  found=$(e2e_capture | sed -n "$1p")
  found=${found:$(($2 - 1)):${#3}}
  [ "$found" = "$3" ]
}
row_has() {
  found=$(e2e_capture "${@:3}" | sed -n "$1p")
  [[ $found == *"$2"* ]]
}
row_lacks() { ! row_has "$@"; }
rows_are() {
  found=$(e2e_capture | grep -cxF -- "$2" || true)
  [ "$found" = "$1" ]
}
row_matches() { e2e_capture | grep -qE -- "$1"; }
pane_is() {
  found=$(e2e_pane "$1")
  [ "$found" = "$2" ]
}

# Standard error as the command wrote it, read once it has ended.
stderr_text() { cat "$E2E_STDERR"; }

# One step: a word, then its argument (the rest of the line).
step() {
  local word=${1%% *} arg='' row col text keys files format value glob count
  [[ $1 != *' '* ]] || arg=${1#* }
  case $word in
    wait) e2e_wait_for "$(unquote "$arg")" ;;
    gone) e2e_wait_gone "$(unquote "$arg")" ;;
    wait-styled)
      text=$(printf '%b' "$(unquote "$arg")")
      until_true "timed out waiting for, with attributes: $arg" shows_styled "$text" ;;
    gone-styled)
      text=$(printf '%b' "$(unquote "$arg")")
      until_true "timed out waiting for this to go, with attributes: $arg" hides_styled "$text" ;;
    row)
      row=${arg%% *} text=$(unquote "${arg#* }")
      until_true "row $row is not: \"$text\"" row_is "$row" "$text" ;;
    at)
      read -r row col _ <<<"$arg"
      text=$(unquote "${arg#* * }")
      until_true "row $row, column $col does not show: \"$text\"" text_at "$row" "$col" "$text" ;;
    in-row | not-in-row | in-row-styled)
      row=${arg%% *} text=$(unquote "${arg#* }")
      case $word in
        in-row) until_true "row $row does not show: \"$text\"" row_has "$row" "$text" ;;
        not-in-row) until_true "row $row still shows: \"$text\"" row_lacks "$row" "$text" ;;
        in-row-styled)
          text=$(printf '%b' "$text")
          until_true "row $row does not show, with attributes: ${arg#* }" row_has "$row" "$text" -e ;;
      esac ;;
    rows)
      count=${arg%% *} text=$(unquote "${arg#* }")
      until_true "not $count rows are: \"$text\"" rows_are "$count" "$text" ;;
    match) until_true "no row matches: $arg" row_matches "$arg" ;;
    pane)
      read -r format value <<<"$arg"
      until_true "pane $format is not $value" pane_is "$format" "$value" ;;
    press)
      read -ra keys <<<"$arg"
      e2e_keys "${keys[@]}" ;;
    type) e2e_raw "$(unquote "$arg")" ;;
    raw) e2e_raw "$(printf '%b' "$arg")" ;;
    sleep) sleep "$arg" ;;
    running) [ ! -f "$E2E_DIR/exit" ] || e2e_fail "the command has ended" ;;
    stderr)
      text=$(unquote "$arg")
      grep -qxF -- "$text" <(stderr_text) ||
        e2e_fail "no line of standard error is: \"$text\"
  standard error: $(stderr_text)" ;;
    stderr-has)
      text=$(unquote "$arg")
      grep -qF -- "$text" <(stderr_text) ||
        e2e_fail "standard error does not show: \"$text\"
  standard error: $(stderr_text)" ;;
    stderr-lines)
      e2e_expect_eq "$(stderr_text | wc -l)" "$arg" "lines on standard error" ;;
    files)
      read -r glob count <<<"$arg"
      mapfile -t files < <(compgen -G "$glob" || true)
      e2e_expect_eq "${#files[@]}" "$count" "files matching $glob" ;;
    *) e2e_fail "unknown step: $1" ;;
  esac
}

run_steps() {
  local line
  load "$1"
  for line in "${lines[@]}"; do
    E2E_CONTEXT="case $case_name, $1: $line"
    step "$line"
  done
  E2E_CONTEXT="case $case_name"
}

command=("$LANROVER_BIN")
if [ -f "$case_dir/command" ]; then
  load command
  command=("${lines[@]}")
fi
load args
args=("${lines[@]}")
settings=()
if [ -d "$case_dir/sets" ]; then
  cp -R "$case_dir/sets" "$E2E_DIR/sets"
  settings+=("LANROVER_DRIVES=C=/;D=$E2E_DIR/sets")
fi
load env
settings+=("${lines[@]}")
load exit
code=${lines[0]:-}
[ -n "$code" ] || e2e_fail "case $case_name has no exit code"
# The pane's size at the start, COLSxROWS; 80x25 without it.
load size
if [ -n "${lines[0]:-}" ]; then
  [[ ${lines[0]} =~ ^([0-9]+)x([0-9]+)$ ]] || e2e_fail "case $case_name: size is not COLSxROWS"
  E2E_COLS=${BASH_REMATCH[1]} E2E_ROWS=${BASH_REMATCH[2]}
fi
load expect
if printf '%s\n' "${lines[@]}" | grep -q '^stderr'; then E2E_STDERR="$E2E_DIR/stderr"; fi

e2e_start env "${settings[@]}" "${command[@]}" "${args[@]}"
run_steps keys
E2E_CONTEXT="case $case_name, the end"
e2e_expect_eq "$(e2e_wait_exit)" "$code" "exit code"
# Whatever the case, the terminal is given back as it was.
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "alternate screen left"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown"
e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || e2e_fail "terminal modes not restored"
run_steps expect
echo "PASS"
