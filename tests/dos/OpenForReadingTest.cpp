#include "platform/dos/OpenForReading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

// What the descriptor reads, closing it.
std::string ReadAllAndClose(int fd) {
  std::string text;
  char buffer[64];
  for (ssize_t n = ::read(fd, buffer, sizeof buffer); n > 0;
       n = ::read(fd, buffer, sizeof buffer)) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

TEST(OpenForReading, ADosPathOpensItsFileOrSaysWhyNot) {
  testsupport::TempDrives drives;
  drives.MakeFile("APPS/MENU.TXT", "hello");
  drives.MakeDir("EMPTY");
  struct Case {
    std::string path;
    int error;
  };
  const std::vector<Case> cases = {
      {"C:\\APPS\\MENU.TXT", kNoError},      {"c:/apps/menu.txt", kNoError},
      {"C:\\APPS\\NONE.TXT", kFileNotFound}, {"C:\\NODIR\\MENU.TXT", kPathNotFound},
      {"C:\\EMPTY", kAccessDenied},          {"Q:\\MENU.TXT", kInvalidDrive},
  };
  for (const Case& c : cases) {
    int fd = -7;
    EXPECT_EQ(OpenForReading(drives.Dos(), c.path, fd), c.error) << c.path;
    if (c.error != kNoError) {
      EXPECT_EQ(fd, -7) << c.path << ": no descriptor on an error";
      continue;
    }
    ASSERT_GE(fd, 0) << c.path;
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "not handed to a child";
    EXPECT_EQ(ReadAllAndClose(fd), "hello") << c.path;
  }
}

TEST(OpenForReading, AHostPathOpensItsFileButNoDirectory) {
  testsupport::TempDir dir;
  const auto file = dir.MakeFile("notes.txt", "abc");
  const auto folder = dir.MakeDir("folder");
  int fd = -1;
  ASSERT_EQ(OpenHostForReading(file, fd), kNoError);
  EXPECT_EQ(ReadAllAndClose(fd), "abc");
  fd = -7;
  EXPECT_EQ(OpenHostForReading(folder, fd), kAccessDenied);
  EXPECT_EQ(OpenHostForReading(dir.Path() / "absent.txt", fd), kFileNotFound);
  EXPECT_EQ(fd, -7);
}

}  // namespace
}  // namespace lanrover::dos
