#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

namespace lanrover::netware::detail {

class ShortSlice;

// Takes the lock of an open lock file in the order its takers asked: a taker draws a ticket (the
// file's one number, read and counted on under a short lock of its own), holds the byte of its
// ticket while it waits, and waits in the kernel for the range from the hold to the byte before
// its own, which is free once nobody holds and no earlier taker still waits. The kernel lets go
// of every byte of a taker that dies, so nobody waits for the dead. The tickets decide only the
// order: every take covers the hold, so a number read wrong (a file cut, a stale cache) costs a
// turn and never a second holder. The whole wait ends at wait from asked, with NetLockBusy; a
// file that fails throws NetFileError. The calling thread gets short turns (slice) from its
// first wait on.
void TakeInTurn(int fd, const std::filesystem::path& file,
                std::chrono::steady_clock::time_point asked, std::chrono::milliseconds wait,
                std::unique_ptr<ShortSlice>& slice);

// Lets go of every byte the open file description holds of the lock file.
void LetGo(int fd) noexcept;

}  // namespace lanrover::netware::detail
