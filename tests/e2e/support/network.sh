# A one-server network for the lrnet scripts: FS1 with its SYS volume and a bindery holding
# ADMIN without a password, under $E2E_DIR/net; LANROVER_NET and LANROVER_STATE point at it.
# Source it after lib.sh.
[ -x "${LRNET_BIN:-}" ] || e2e_fail "LRNET_BIN is not set to lrnet"
net="$E2E_DIR/net"
mkdir -p "$net/sys/LOGIN" "$net/state"
chmod 700 "$net/state"
printf '[NETWORK]\nDEFAULT SERVER = FS1\n[SERVER FS1]\nVOLUME SYS = sys\nBINDERY = fs1.bindery\n' \
  >"$net/NET.CFG"
printf 'ADMIN:\n' >"$net/fs1.bindery"
export LANROVER_NET="$net/NET.CFG" LANROVER_STATE="$net/state"
unset LANROVER_DRIVES
