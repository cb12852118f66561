#!/usr/bin/env bash
# scripts/install-needs against stand-ins for dpkg-query, apt-get, id and sudo on a PATH of their
# own: it installs only what is missing, as root or through sudo, asks nothing without a terminal,
# and when it cannot install it prints the apt-get line and fails without calling apt-get.
set -euo pipefail
needs="$(cd "$(dirname "$0")/../.." && pwd -P)/scripts/install-needs"
world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
bin=$world/bin
mkdir "$bin"
for tool in bash env cat sed awk sort xargs echo grep tr true; do
  ln -s "$(type -P "$tool")" "$bin/$tool"
done

# Every package is installed but those listed in $world/missing; apt-get logs its calls (and
# whether sudo ran it), and an install takes the packages off the missing list.
cat >"$bin/dpkg-query" <<EOF
#!$(command -v bash)
package=\${!#}
if grep -qx "\$package" "$world/missing"; then exit 1; fi
printf installed
EOF
cat >"$bin/apt-get" <<EOF
#!$(command -v bash)
echo "\${SUDO_USER:+sudo }DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} apt-get \$*" >>"$world/apt.log"
if [ -e "$world/apt-fails" ]; then exit 100; fi
if [ "\$2" = install ]; then
  for package in "\$@"; do
    grep -vx "\$package" "$world/missing" >"$world/left" || true
    cat "$world/left" >"$world/missing"
  done
fi
EOF
cat >"$bin/id" <<EOF
#!$(command -v bash)
cat "$world/uid"
EOF
cat >"$world/sudo" <<EOF
#!$(command -v bash)
if [ "\$1" = -n ]; then
  [ ! -e "$world/sudo-asks" ] || exit 1
  shift
fi
SUDO_USER=someone exec "\$@"
EOF
chmod +x "$bin"/* "$world/sudo"

failed=0
check() {
  if [ "$2" != "$3" ]; then
    echo "case '$case': $1 is" >&2
    printf '%s\n' "$2" | sed 's/^/    /' >&2
    echo "  expected" >&2
    printf '%s\n' "$3" | sed 's/^/    /' >&2
    failed=1
  fi
}
# A fresh machine state: the missing packages, the user id, whether sudo exists and asks.
machine() {
  printf '%s\n' "$@" >"$world/missing"
  : >"$world/apt.log"
  echo 0 >"$world/uid"
  rm -f "$bin/sudo" "$world/sudo-asks" "$world/apt-fails"
}
run() {
  set +e
  env -i PATH="$bin" ${ci:+CI=$ci} bash "$needs" "$@" </dev/null >"$world/out" 2>"$world/err"
  code=$?
  set -e
}

case="everything there"
machine
ci=true run demo test
check "exit code" "$code" 0
check "output" "$(cat "$world/out" "$world/err")" ""
check "apt-get calls" "$(cat "$world/apt.log")" ""

case="root under CI, two missing"
machine man-db tmux
ci=true run test
check "exit code" "$code" 0
check "apt-get calls" "$(cat "$world/apt.log")" \
  "DEBIAN_FRONTEND=noninteractive apt-get -q update
DEBIAN_FRONTEND=noninteractive apt-get -q install --no-install-recommends -y tmux man-db"
check "first line" "$(head -n 1 "$world/out")" "install-needs: installing for test: tmux man-db"
check "last line" "$(tail -n 1 "$world/out")" "install-needs: installed tmux man-db"
: >"$world/apt.log"
ci=true run test
check "apt-get calls of a second run" "$(cat "$world/apt.log")" ""

case="no terminal, CI not set"
machine cmake
ci="" run demo
check "exit code" "$code" 0
check "apt-get calls" "$(cat "$world/apt.log")" \
  "DEBIAN_FRONTEND=noninteractive apt-get -q update
DEBIAN_FRONTEND=noninteractive apt-get -q install --no-install-recommends -y cmake"

case="one package needed by two commands"
machine cmake
ci=true run demo test
check "apt-get install" "$(tail -n 1 "$world/apt.log")" \
  "DEBIAN_FRONTEND=noninteractive apt-get -q install --no-install-recommends -y cmake"

case="a user with sudo"
machine tmux
echo 1000 >"$world/uid"
ln -s "$world/sudo" "$bin/sudo"
ci=true run test
check "exit code" "$code" 0
check "apt-get calls" "$(cat "$world/apt.log")" \
  "sudo DEBIAN_FRONTEND=noninteractive apt-get -q update
sudo DEBIAN_FRONTEND=noninteractive apt-get -q install --no-install-recommends -y tmux"

line="  apt-get update && apt-get install -y --no-install-recommends tmux"
case="a user without sudo"
machine tmux
echo 1000 >"$world/uid"
ci=true run test
check "exit code" "$code" 1
check "apt-get calls" "$(cat "$world/apt.log")" ""
check "the line to run" "$(tail -n 1 "$world/err")" "$line"
grep -q "not root, and no sudo here" "$world/err" || check "reason" "$(cat "$world/err")" "no sudo"

case="sudo would ask for a password, no terminal"
machine tmux
echo 1000 >"$world/uid"
ln -s "$world/sudo" "$bin/sudo"
touch "$world/sudo-asks"
ci=true run test
check "exit code" "$code" 1
check "apt-get calls" "$(cat "$world/apt.log")" ""
check "the line to run" "$(tail -n 1 "$world/err")" "$line"

case="apt-get fails"
machine tmux
touch "$world/apt-fails"
ci=true run test
check "exit code" "$code" 1
check "the line to run" "$(tail -n 1 "$world/err")" "$line"

case="no such command"
machine
ci=true run demo nosuch
check "exit code" "$code" 2
grep -q "no command 'nosuch'" "$world/err" ||
  check "message" "$(cat "$world/err")" "no command 'nosuch'"
ci=true run
check "exit code without a command" "$code" 2

[ "$failed" -eq 0 ] || exit 1
echo "install-needs installs only what is missing, or says how"
