#pragma once

#include <chrono>
#include <string>

#include "PtySession.h"
#include "Samples.h"

namespace lanrover::bench {

// How a menu program shows that its first frame is complete: the launcher and the reference
// writers by their last line, a program whose last line is not known by waiting for a key.
struct MenuProgram {
  std::string name;
  Launch launch;
  std::string lastLine;  // empty: the frame is complete when the program waits for a key
  bool movesBar = false;
  // How long the menu stays up, waiting for a key, before Esc is typed.
  std::chrono::milliseconds pause{0};
};

// Starts the program, takes its first frame, its resident memory at the menu and, for a pick
// list, the bytes of one bar move and the time of kBarMoves moves down (each after a move back
// up); then Esc and its end. Records NAME.frame (ms), NAME.ready (ms, waiting for a key),
// NAME.readyCpu (ms on a processor from the frame to waiting for a key), NAME.rss (bytes),
// NAME.bar (bytes, the first move), NAME.down (ms, a Down key to the last byte it made) and
// NAME.esc (ms, Esc to end).
void RunMenu(const MenuProgram& program, Samples& samples);
// The moves down a pick list's run of RunMenu times, each after an Up that took the bar back.
inline constexpr int kBarMoves = 8;

// Starts the program and takes its first frame (NAME.frame, ms, as RunMenu takes it) and, for a
// pick list, the times of its bar's moves down (NAME.down); the program is then killed, so a
// frame costs a repetition no more than its own start.
void RunFrame(const MenuProgram& program, Samples& samples);

// What the launcher sends up to the read that completed `lastLine`: its first frame, for a
// writer of the same bytes.
std::string FirstFrame(const Launch& launch, const std::string& lastLine);

// Enter on the launcher's first set, whose program says it ran and ends; then the menu again
// and Esc. Records NAME.start (ms, Enter to the program's word) and NAME.back (ms, the word to
// the menu's last line drawn again).
void RunSet(const std::string& name, const Launch& launch, const std::string& lastLine,
            Samples& samples, std::chrono::milliseconds pause = {});

// A program that runs to its end by itself: NAME.end (ms, start to end) and, when `marker` is
// given, NAME.marker (ms, start to the read that completed it).
void RunToEnd(const std::string& name, const Launch& launch, Samples& samples,
              const std::string& marker = {});

}  // namespace lanrover::bench
