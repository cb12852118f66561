#pragma once

namespace lanrover::netware::detail {

// The calling thread asks the scheduler for short turns on the processor while it lives, so that
// when it is woken (a lock let go by its holder) it is put on a processor at once rather than
// after the turn of whatever runs there (password hashes, on a host that logs many in). The
// thread's normal turns come back with its end. Where the kernel has no per-thread turn length,
// nothing changes.
class ShortSlice {
 public:
  ShortSlice();
  ~ShortSlice();
  ShortSlice(const ShortSlice&) = delete;
  // Whether the kernel took the short turns.
  bool Taken() const { return set_; }
  ShortSlice& operator=(const ShortSlice&) = delete;

 private:
  bool set_ = false;
};

}  // namespace lanrover::netware::detail
