#!/usr/bin/env bash
# What the launcher sends to the system log, read where syslog(3) sends it: in a private mount
# namespace whose /dev is a copy of the real one (entries linked) with the test's own socket as
# /dev/log. One set of each kind runs or fails in turn, with the demo network; afterwards the
# log holds exactly the line each must give (a colour library and a set directory without sets
# included), with its facility and level, and none of the demo's passwords, their scrambled
# forms or the bindery's hash.
source "$(dirname "$0")/lib.sh"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
[ -x "${LRNET_BIN:-}" ] && [ -x "${LRSET_BIN:-}" ] || { echo "SKIP: no lrnet or lrset" >&2; exit 77; }
[ -x "${E2E_PROGRAMS:-}/LogSink" ] || e2e_fail "no LogSink in E2E_PROGRAMS"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  namespace=(unshare -m)
elif unshare -rm true 2>/dev/null; then
  namespace=(unshare -rm)
else
  echo "SKIP: no private mount namespace (unshare -m) here" >&2
  exit 77
fi

d="$E2E_DIR"
cp -R "$E2E_SOURCE_DIR/examples/demo/network" "$d/"
mkdir -p "$d/sets" && mkdir -m 700 "$d/state"
scrambled() { "$LRSET_BIN" scramble "$1"; }
# The program run lists its descriptors, in its own directory (F:): the log's socket, open by
# then, is not among them.
mkdir "$d/prog"
ln -s "$E2E_PROGRAMS/FdList" "$d/prog/FDLIST"
printf '[SETUP]\nPROGRAM=F:\\FDLIST\nCMDLINE=> FDS.TXT\n' >"$d/sets/RUN.SET"
printf '[SETUP]\nPROGRAM=C:\\NO\\SUCH\\PROGRAM\n' >"$d/sets/MISSING.SET"
printf '[SETUP]\nPROGRAM=C:\\USR\\BIN\\TRUE\nPROGPASS=%s\n' "$(scrambled OPENSESAME)" >"$d/sets/LOCKED.SET"
cp "$E2E_SOURCE_DIR/examples/demo/sets/FS1APP.SET" "$E2E_SOURCE_DIR/examples/demo/sets/FS1BAD.SET" \
  "$d/sets/"
printf '[SETUP]\nSERVER=F\033S\nUSER=DEMO\nROOT=SYS:APPS\n' >"$d/sets/CTRL.SET"
mkfifo "$d/sets/FIFO.SET"
# A colour library that cannot be read, in the start directory, and a set directory without sets.
mkdir "$d/colors" "$d/empty"
mkfifo "$d/colors/COLOR.OPL"
printf '[NETWORK]\nthis is no key\n' >"$d/broken.cfg"

tools="$(cd "$(dirname "$LRNET_BIN")" && pwd -P)"
cat >"$d/ns.sh" <<NS
set -u
mkdir "$d/realdev"
mount --rbind /dev "$d/realdev"
mount -t tmpfs -o mode=755 lanrover-log-test /dev
for entry in "$d"/realdev/*; do
  [ "\${entry##*/}" = log ] || ln -s "\$entry" "/dev/\${entry##*/}"
done
"$E2E_PROGRAMS/LogSink" /dev/log "$d/log.txt" &
sink=\$!
until [ -S /dev/log ]; do sleep 0.05; done
export LANROVER_DRIVES="C=/;D=$d/sets;F=$d/prog" LANROVER_STATE="$d/state" PATH="$tools:\$PATH"
for set in RUN MISSING LOCKED FS1APP FS1BAD CTRL FIFO; do
  LANROVER_NET="$d/network/NET.CFG" "$LANROVER_BIN" /Q /S /X '/DD:\\' "\$set"
done
LANROVER_NET="$d/broken.cfg" "$LANROVER_BIN" /Q /S /X '/DD:\\' NOSUCH 2>/dev/null
cd "$d/colors"
LANROVER_DRIVES="C=/;D=$d/empty;E=$d/colors" "$LANROVER_BIN" /Q /S '/DD:\\'
kill \$sink
wait \$sink
clear
echo "RUNS DONE"
NS

e2e_start "${namespace[@]}" bash "$d/ns.sh"
popup() { e2e_wait_for "$1" && e2e_keys Enter; }
popup "C:\\NO\\SUCH\\PROGRAM - NOT FOUND!"
e2e_wait_for "PASSWORD:"
e2e_keys WRONGWORD Enter
popup "Error executing LOCKED.SET"
popup "Login Error:00FF"
popup "Could Not Attach to File Server"
popup "Error executing FS1BAD.SET"
popup "Could Not Attach to File Server"
popup "Error executing CTRL.SET"
popup "Error executing FIFO.SET"
popup "Error executing NOSUCH.SET"
popup "Failed to initialize E:\\COLOR.OPL, Status = 10005"
popup "No SETUP files found!!"
e2e_wait_for "RUNS DONE"
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code of the runs"

# Priorities: LOG_USER (8) or LOG_AUTHPRIV (80) plus the level (info 6, warning 4, error 3).
sed -E 's/^<([0-9]+)>[A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} lanrover\[[0-9]+\]: /\1|/' "$d/log.txt" \
  >"$d/lines.txt"
cat >"$d/expected.txt" <<EXPECTED
14|set started: user root, set D:\\RUN.SET, program F:\\FDLIST, drive F:
12|set not run: user root, set D:\\MISSING.SET: program C:\\NO\\SUCH\\PROGRAM not found
84|set not run: user root, set D:\\LOCKED.SET: program password refused
14|set started: user root, set D:\\FS1APP.SET, program SHOWRUN, drive Y:, server FS1, login DEMO
84|login failed: user root, DEMO on file server FS1, completion code 00FF (wrong password)
12|set not run: user root, set D:\\FS1BAD.SET: login of DEMO on file server FS1 failed, completion code 00FF (wrong password)
12|set not run: user root, set D:\\CTRL.SET: file server F\\x1BS not listed, completion code 00FC (no such server or user)
12|set not run: user root, set D:\\FIFO.SET: set file not readable
11|network: $d/broken.cfg:2: expected "key = value", found "this is no key"
12|set not run: user root, set D:\\NOSUCH.SET: set file not found
12|colour library: Failed to initialize E:\\COLOR.OPL, Status = 10005
EXPECTED
# The last line names the launcher's own LANROVER.SET (D: had no sets), a DOS path of this build.
diff "$d/expected.txt" <(head -n -1 "$d/lines.txt") >&2 || e2e_fail "the log differs from the table"
tail -n 1 "$d/lines.txt" | grep -Eqx '12\|no set files in C:\\.*\\SRC\\LANROVER\.SET\\' ||
  e2e_fail "no line for the set directory without sets: $(tail -n 1 "$d/lines.txt")"

e2e_expect_eq "$(cat "$d/prog/FDS.TXT")" "DESCRIPTORS: 0 1 2" "what the program run inherited"

hash=$(sed -n 's/^DEMO://p' "$d/network/fs1/bindery")
for secret in WELCOME NOTIT OPENSESAME WRONGWORD "$(scrambled WELCOME)" "$(scrambled NOTIT)" \
  "$(scrambled OPENSESAME)" "$hash"; do
  if grep -qiF -- "$secret" "$d/log.txt"; then e2e_fail "the log holds a password: $secret"; fi
done
echo "PASS"
