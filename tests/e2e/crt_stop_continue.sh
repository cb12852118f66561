#!/usr/bin/env bash
# Stopped while the screen is taken (SIGTSTP from outside: the keyboard's is a key in raw mode),
# the launcher gives the terminal back as for a child first; continued, it takes it again and
# shows its whole screen. It runs as a job of its own under a parent that waits for it, as under
# a shell with job control: a job whose parent is in it too is orphaned, and its stops dropped.
source "$(dirname "$0")/lib.sh"

cat >"$E2E_DIR/job.pl" <<'PERL'
use POSIX;
my $pidFile = shift;
my $pid = fork;
if ($pid == 0) {
  $SIG{TTOU} = 'IGNORE';
  setpgid(0, 0);
  tcsetpgrp(0, $$);
  $SIG{TTOU} = 'DEFAULT';
  exec @ARGV or POSIX::_exit(127);
}
setpgid($pid, $pid);
open(my $out, '>', $pidFile) or die; print $out "$pid\n"; close $out;
my $status;
do { waitpid($pid, WUNTRACED); $status = ${^CHILD_ERROR_NATIVE}; } while (WIFSTOPPED($status));
$SIG{TTOU} = 'IGNORE';
tcsetpgrp(0, getpgrp());
exit(WIFEXITED($status) ? WEXITSTATUS($status) : 128 + WTERMSIG($status));
PERL

e2e_start perl "$E2E_DIR/job.pl" "$E2E_DIR/pid" "$E2E_PROGRAMS/SuspendProbe"
e2e_wait_for "PROBE SCREEN ONE"
probe=$(cat "$E2E_DIR/pid")
kill -TSTP "$probe"
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(ps -o stat= -p "$probe" | cut -c1)" = T ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the probe did not stop"
  sleep 0.05
done
e2e_expect_eq "$(e2e_pane alternate_on)" 0 "normal screen while stopped"
e2e_expect_eq "$(e2e_pane cursor_flag)" 1 "cursor shown while stopped"
e2e_expect_eq "$(e2e_pane mouse_any_flag)" 0 "mouse reports off while stopped"
stty -a -F "$(e2e_pane pane_tty)" | grep -q -- "-icanon" && e2e_fail "raw modes left while stopped"

kill -CONT "$probe"
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(e2e_pane alternate_on)" = 1 ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the screen was not taken again"
  sleep 0.05
done
e2e_wait_for "PROBE SCREEN ONE"
e2e_expect_eq "$(e2e_pane mouse_sgr_flag)" 1 "SGR mouse reports again"
e2e_expect_eq "$(e2e_pane cursor_flag)" 0 "cursor hidden again"
e2e_keys x
e2e_wait_for "Press ANY key to Continue..."
e2e_keys x
e2e_wait_for "PROBE SCREEN TWO"
e2e_keys q
e2e_expect_eq "$(e2e_wait_exit)" 0 "exit code"
diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || e2e_fail "tty modes not restored"
echo "PASS"
