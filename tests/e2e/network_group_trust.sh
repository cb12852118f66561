#!/usr/bin/env bash
# A server shared by several users, laid out as README's "For administrators" says: its files
# belong to a system group no user is in, and lrnet, installed set-group-id to that group beside
# the launcher, is their only writer. Two users made for the test (removed on every way out),
# each knowing only their own password, try what a member of a shared server could do before:
# forge a login in their own state, change the bindery or the table, hold the lock or the hash
# gate, move a volume, widen the bindery, take another user's state folder, speak for another's launcher,
# point lrnet at a NET.CFG of their own (which it then works without the group). Each is refused, while their own logins work, a slot
# whose launcher is gone is freed by the other user, and SUPERVISOR clears a slot. Runs as root
# only. LANROVER_TRUST_PLACES=A:B puts the server in A and has the second user reach it through
# B, another mount of the same file system (the GlusterFS rig's two hosts); default both in the
# scratch directory.
source "$(dirname "$0")/lib.sh"
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making users, a group and a set-group-id program needs root"
for tool in useradd userdel groupadd groupdel runuser findmnt; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x "${LRNET_BIN:-}" ] || e2e_fail "LRNET_BIN is not set to lrnet"
[ -x "${LANROVER_BIN:-}" ] || e2e_fail "LANROVER_BIN is not set to the launcher"
# A sanitizer's leak check cannot look into a set-group-id process (it is not dumpable, and
# its options are read from a /proc file it may not read).
if grep -q __asan_init "$LRNET_BIN"; then skip "lrnet is a sanitizer build"; fi
case ",$(findmnt -no OPTIONS --target "$E2E_DIR")," in
  *,nosuid,*) skip "$E2E_DIR is on a file system mounted nosuid" ;;
esac

group="lrsrv$$"
ua="lrta$$"
ub="lrtb$$"
trust_cleanup() {
  # The launcher's pane goes with its server; a user is removed once nothing of it runs.
  e2e_tmux kill-server >/dev/null 2>&1 || true
  for u in "$ua" "$ub"; do
    for _ in $(seq 50); do
      id "$u" >/dev/null 2>&1 || break
      userdel "$u" >/dev/null 2>&1 || sleep 0.1
    done
  done
  getent group "$group" >/dev/null && groupdel "$group" >/dev/null 2>&1
  [ -z "${uid_b:-}" ] || rm -rf "/tmp/lanrover-$uid_b"
  [ -z "${base_a:-}" ] || rm -rf "$base_a"
  e2e_cleanup
}
trap trust_cleanup EXIT

groupadd --system "$group"
chmod 711 "$E2E_DIR"
for u in "$ua" "$ub"; do
  mkdir -m 700 "$E2E_DIR/home-$u"
  useradd --no-create-home --home-dir "$E2E_DIR/home-$u" --shell /bin/sh "$u"
  chown "$u:" "$E2E_DIR/home-$u"
done

places="${LANROVER_TRUST_PLACES:-$E2E_DIR:$E2E_DIR}"
base_a="${places%%:*}/lrtrust$$"
base_b="${places##*:}/lrtrust$$"
# The server: its folder the group's only; its volumes where no user may write.
mkdir -m 755 "$base_a"
srv="$base_a/srv"
vol="$base_a/vol"
mkdir -m 755 "$srv" "$vol"
mkdir -m 2770 "$srv/fs1"
chgrp "$group" "$srv/fs1"
mkdir -p -m 755 "$vol/fs1/sys/LOGIN" "$vol/fs1/sys/APPS"
printf '#!/bin/sh\ntouch "$HOME/showrun.ran"\n' >"$vol/fs1/sys/APPS/SHOWRUN"
chmod 755 "$vol/fs1/sys/APPS/SHOWRUN"
printf 'A:\nB:\nSUPERVISOR:\n' >"$srv/fs1/BINDERY"
chgrp "$group" "$srv/fs1/BINDERY"
chmod 660 "$srv/fs1/BINDERY"
# The administrator's install on each host: the launcher and lrnet side by side, lrnet
# set-group-id, NET.CFG naming the server as that host reaches it.
for host in a b; do
  inst="$E2E_DIR/inst-$host"
  base="$base_a"
  [ "$host" = a ] || base="$base_b"
  mkdir -m 755 "$inst"
  install -m 755 "$LANROVER_BIN" "$inst/lanrover"
  install -m 2755 -g "$group" "$LRNET_BIN" "$inst/lrnet"
  printf '[NETWORK]\nDEFAULT SERVER = FS1\n[SERVER FS1]\nVOLUME SYS = %s\nBINDERY = %s\nCONNECTIONS = 8\n' \
    "$base/vol/fs1/sys" "$base/srv/fs1/BINDERY" >"$inst/NET.CFG"
  chmod 644 "$inst/NET.CFG"
done
inst_a="$E2E_DIR/inst-a"
inst_b="$E2E_DIR/inst-b"
for who in A:apple B:banana SUPERVISOR:boss; do
  printf '%s\n' "${who#*:}" | env -i PATH=/usr/bin:/bin "$inst_a/lrnet" setpass FS1 "${who%%:*}" \
    >/dev/null || e2e_fail "the administrator cannot set the password of ${who%%:*}"
done

# A user's run: a clean environment, no XDG_RUNTIME_DIR, so the state folder is the fallback.
as() {
  local u=$1
  shift
  runuser -u "$u" -- env -i "HOME=$E2E_DIR/home-$u" PATH=/usr/bin:/bin LANROVER_DRIVES=C=/ \
    "$@"
}
# The first user works on the first host, the second on the other.
lrnet_as() {
  local u=$1 inst=$inst_a
  shift
  [ "$u" = "$ua" ] || inst=$inst_b
  as "$u" "$inst/lrnet" "$@"
}
refused() { # what, command...
  local what=$1
  shift
  if "$@" >"$E2E_DIR/out" 2>&1; then e2e_fail "$what worked: $(cat "$E2E_DIR/out")"; fi
}
state_a="$E2E_DIR/home-$ua/.lanrover/$(hostname)"
uid_b=$(id -u "$ub")

# The users' own logins work; the files made are the group's, never wider.
printf 'apple\n' | lrnet_as "$ua" login FS1 A >/dev/null || e2e_fail "A cannot log in"
printf 'banana\n' | lrnet_as "$ub" login FS1 B >/dev/null || e2e_fail "B cannot log in after A"
e2e_expect_eq "$(stat -c '%a %G' "$srv/fs1/BINDERY.connections")" "660 $group" "the table's mode"
e2e_expect_eq "$(stat -c '%a %G' "$srv/fs1/BINDERY.lock")" "660 $group" "the lock's mode"
# The host's gate of the password checks, made by A's login, is the group's as the lock is.
gate="$srv/fs1/BINDERY.hashgate.$(printf %s "$(hostname)" | tr -c 'A-Za-z0-9_-' '_')"
e2e_expect_eq "$(stat -c '%a %G' "$gate")" "660 $group" "the hash gate's mode"
[ -d "$state_a" ] || e2e_fail "A's state is not in A's home: $(ls -aR "$E2E_DIR/home-$ua")"
lrnet_as "$ub" connections FS1 >"$E2E_DIR/slots" || e2e_fail "connections: $(cat "$E2E_DIR/slots")"
grep -Eq "^ +1  A +$(hostname) $ua " "$E2E_DIR/slots" || e2e_fail "slot 1: $(cat "$E2E_DIR/slots")"
lrnet_as "$ua" logout >/dev/null

# A forged login in A's own state: the server's table says otherwise.
printf 'wrong\n' | lrnet_as "$ua" login FS1 SUPERVISOR >/dev/null 2>&1 || true
as "$ua" sed -i 's/^\(CONN\tFS1\t[0-9]*\t\)\t/\1SUPERVISOR\t/' "$state_a/STATE"
grep -q SUPERVISOR "$state_a/STATE" || e2e_fail "the state was not forged: $(cat "$state_a/STATE")"
lrnet_as "$ua" whoami | grep -q "(not logged in)" || e2e_fail "whoami believes the state"
refused "mapping SYS:APPS on a forged login" lrnet_as "$ua" map Y: FS1/SYS:APPS
grep -q 009Ch "$E2E_DIR/out" || e2e_fail "the forged mapping's refusal: $(cat "$E2E_DIR/out")"

# The launcher's set with USER=SUPERVISOR and a wrong password runs nothing.
mkdir -m 755 "$E2E_DIR/sets"
printf '[SETUP]\nNAME=Forged\nSERVER=FS1\nUSER=SUPERVISOR\nPASSWORD=WRONG\nROOT=SYS:APPS\nPROGRAM=SHOWRUN\n' \
  >"$E2E_DIR/sets/FORGED.SET"
e2e_start sh -c 'runuser -u "$1" -- env -i "HOME=$2" PATH=/usr/bin:/bin TERM=xterm-256color \
  LC_ALL=C.UTF-8 "LANROVER_DRIVES=C=/;D=$3" "$4" "/DD:\\" /X FORGED' \
  sh "$ua" "$E2E_DIR/home-$ua" "$E2E_DIR/sets" "$inst_a/lanrover"
e2e_wait_for "Could Not Attach to File Server"
e2e_keys Enter
e2e_wait_for "Error executing FORGED.SET"
e2e_keys Enter
e2e_wait_exit >/dev/null
e2e_stop
[ ! -e "$E2E_DIR/home-$ua/showrun.ran" ] || e2e_fail "the set's program ran on a forged login"
lrnet_as "$ua" logout >/dev/null

# The server's files and volumes are out of every member's reach.
refused "reading the bindery" as "$ua" cat "$srv/fs1/BINDERY"
refused "editing the bindery" as "$ua" sed -i 's/^SUPERVISOR:.*/SUPERVISOR:/' "$srv/fs1/BINDERY"
refused "writing the table" as "$ua" sh -c "echo junk >>'$srv/fs1/BINDERY.connections'"
refused "opening the lock to hold it" as "$ua" sh -c "exec 3<>'$srv/fs1/BINDERY.lock'"
refused "opening the hash gate to hold it" as "$ua" sh -c "exec 3<>'$gate'"
refused "widening the bindery" as "$ua" chmod 666 "$srv/fs1/BINDERY"
refused "moving a volume" as "$ua" mv "$vol/fs1/sys" "$vol/fs1/.sys-real"
# An administrator who widens the bindery still gets no wider files.
chmod 666 "$srv/fs1/BINDERY"
printf 'apple\n' | lrnet_as "$ua" login FS1 A >/dev/null || e2e_fail "A cannot log in"
e2e_expect_eq "$(stat -c '%a' "$srv/fs1/BINDERY.connections")" 660 "the table beside a 0666 bindery"
chmod 660 "$srv/fs1/BINDERY"
lrnet_as "$ua" logout >/dev/null

# A NET.CFG the caller names is worked as the caller, without the group: A's own server works
# as before, and one that names the server's bindery reaches nothing of it.
mkdir -p "$E2E_DIR/home-$ua/net/sys"
printf '[SERVER OWN]\nVOLUME SYS = sys\nBINDERY = bindery\n[SERVER FS1]\nVOLUME SYS = %s\nBINDERY = %s\n' \
  "$vol/fs1/sys" "$srv/fs1/BINDERY" >"$E2E_DIR/home-$ua/net/NET.CFG"
printf 'SUPERVISOR:\n' >"$E2E_DIR/home-$ua/net/bindery"
chown -R "$ua:" "$E2E_DIR/home-$ua/net"
own() { as "$ua" "LANROVER_NET=$E2E_DIR/home-$ua/net/NET.CFG" "$inst_a/lrnet" "$@"; }
printf '\n' | own login OWN SUPERVISOR >/dev/null || e2e_fail "A's own server refuses A"
own logout >/dev/null
refused "a login on the server's bindery through the caller's NET.CFG" \
  sh -c "printf 'apple\n' | runuser -u '$ua' -- env -i HOME=/ \
    LANROVER_NET='$E2E_DIR/home-$ua/net/NET.CFG' '$inst_a/lrnet' login FS1 A"
grep -q "Permission denied" "$E2E_DIR/out" || e2e_fail "$(cat "$E2E_DIR/out")"
own logout >/dev/null 2>&1 || true

# Pointed at A's state folder, B's lrnet neither reads nor writes it.
refused "B's lrnet on A's state" as "$ub" "LANROVER_STATE=$state_a" "$inst_b/lrnet" whoami
grep -q "^lrnet: $state_a: " "$E2E_DIR/out" || e2e_fail "$(cat "$E2E_DIR/out")"

# Another user's state folder made first in /tmp takes nothing from B.
as "$ua" mkdir -m 700 "/tmp/lanrover-$uid_b"
printf 'banana\n' | lrnet_as "$ub" login FS1 B >/dev/null || e2e_fail "B lost the network"
rmdir "/tmp/lanrover-$uid_b"

# A launcher of A's that ends without its clean-up (a terminal closed): B's next operation frees
# its slot. The request names the shell that runs lrnet, its launcher.
as "$ua" sh -c 'start=$(cut -d")" -f2- /proc/$$/stat | cut -d" " -f21)
  printf "LANROVER REQUEST 1\nLOGIN\t%s.%s\tA\tapple\tFS1\tASK\nEND 1\n" $$ "$start" |
    "$1" machine' sh "$inst_a/lrnet" >"$E2E_DIR/answer"
grep -q "^0	[0-9]*	A	" "$E2E_DIR/answer" || e2e_fail "the launcher's login: $(cat "$E2E_DIR/answer")"
slot_l=$(awk -F'\t' 'NR == 2 {print $2}' "$E2E_DIR/answer")
lrnet_as "$ub" whoami >/dev/null
lrnet_as "$ub" connections FS1 >"$E2E_DIR/slots"
if grep -Eq "^ +$slot_l  A " "$E2E_DIR/slots"; then
  e2e_fail "the gone launcher's slot stayed: $(cat "$E2E_DIR/slots")"
fi
# Speaking for a process that is not lrnet's parent is refused.
printf 'LANROVER REQUEST 1\nLOGOUT\t1.0\tFS1\t1\nEND 1\n' | lrnet_as "$ub" machine >"$E2E_DIR/answer"
grep -q "not%20the%20process%20that%20runs%20it" "$E2E_DIR/answer" || e2e_fail "$(cat "$E2E_DIR/answer")"

# SUPERVISOR clears B's slot; a member with a wrong password cannot.
slot_b=$(lrnet_as "$ub" connections FS1 | awk '$2 == "B" {print $1}')
[ -n "$slot_b" ] || e2e_fail "B holds no slot"
refused "clearing with a wrong password" sh -c "printf 'apple\n' | runuser -u '$ua' -- \
  env -i HOME=/ '$inst_a/lrnet' clear FS1 $slot_b"
printf 'boss\n' | lrnet_as "$ua" clear FS1 "$slot_b" >/dev/null || e2e_fail "SUPERVISOR cannot clear"
lrnet_as "$ub" whoami | grep -q "no connections" || e2e_fail "B's cleared connection stayed"
echo "PASS"
