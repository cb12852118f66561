/*
 * Checks that a descriptor owner closes what it holds at the right moment: at the end of its
 * scope, on a reset, or when a move replaces it. The tests open real descriptors and ask the
 * kernel about them by number, so a close is seen from outside and not taken from the owner's own
 * word.
 */
#include "platform/posix/UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace lanrover::posix {
namespace {

bool IsOpen(int fd) {
  // F_GETFD only reads the descriptor flags, so asking changes nothing; it fails with -1 once the
  // number is closed.
  return ::fcntl(fd, F_GETFD) != -1;
}

// A descriptor of its own for each test, so that a wrong close shows as a closed descriptor.
int OpenOne() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(UniqueFdTest, ClosesWhatItHoldsWhenItGoes) {
  const int fd = OpenOne();
  {
    const UniqueFd owner(fd);
    EXPECT_EQ(owner.Get(), fd);
    EXPECT_TRUE(owner);
  }
  EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFdTest, EmptyHoldsNothing) {
  const UniqueFd owner;
  EXPECT_EQ(owner.Get(), -1);
  EXPECT_FALSE(owner);
}

TEST(UniqueFdTest, ReleaseGivesUpWithoutClosing) {
  const int fd = OpenOne();
  UniqueFd owner(fd);
  EXPECT_EQ(owner.Release(), fd);
  EXPECT_FALSE(owner);
  EXPECT_TRUE(IsOpen(fd));
  ::close(fd);
}

TEST(UniqueFdTest, ResetClosesTheOldAndHoldsTheNew) {
  const int first = OpenOne();
  // Both are open at once, so their numbers differ and neither check can answer for the other.
  const int second = OpenOne();
  UniqueFd owner(first);
  owner.Reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  EXPECT_EQ(owner.Get(), second);
  owner.Reset();
  EXPECT_FALSE(IsOpen(second));
  EXPECT_FALSE(owner);
}

TEST(UniqueFdTest, ResetToWhatItHoldsKeepsItOpen) {
  const int fd = OpenOne();
  UniqueFd owner(fd);
  // Closing the old descriptor without comparing it first would leave the owner with a dead
  // number.
  owner.Reset(fd);
  EXPECT_TRUE(IsOpen(fd));
  EXPECT_EQ(owner.Get(), fd);
}

TEST(UniqueFdTest, MovingHandsTheDescriptorOverAndClosesTheTargetsOwn) {
  const int moved = OpenOne();
  const int replaced = OpenOne();
  UniqueFd source(moved);
  UniqueFd target(replaced);
  target = std::move(source);
  EXPECT_FALSE(IsOpen(replaced));
  EXPECT_EQ(target.Get(), moved);
  EXPECT_FALSE(source);
  UniqueFd built(std::move(target));
  EXPECT_EQ(built.Get(), moved);
  EXPECT_FALSE(target);
  EXPECT_TRUE(IsOpen(moved));
}

TEST(UniqueFdTest, MovingOntoItselfKeepsTheDescriptor) {
  const int fd = OpenOne();
  UniqueFd owner(fd);
  UniqueFd& same = owner;
  owner = std::move(same);
  EXPECT_EQ(owner.Get(), fd);
  EXPECT_TRUE(IsOpen(fd));
}

}  // namespace
}  // namespace lanrover::posix
