#include "platform/dos/OpenForReading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/posix/UniqueFd.h"
#include "support/TempDrives.h"
#include "support/Unprivileged.h"

namespace lanrover::dos {
namespace {

// What the descriptor reads.
std::string ReadAll(const posix::UniqueFd& fd) {
  std::string text;
  char buffer[64];
  for (ssize_t n = ::read(fd.Get(), buffer, sizeof buffer); n > 0;
       n = ::read(fd.Get(), buffer, sizeof buffer)) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(OpenForReading, ADosPathOpensItsFileOrSaysWhyNot) {
  testsupport::TempDrives drives;
  drives.MakeFile("APPS/MENU.TXT", "hello");
  drives.MakeDir("EMPTY");
  struct Case {
    std::string path;
    DosError error;
  };
  const std::vector<Case> cases = {
      {"C:\\APPS\\MENU.TXT", DosError::None},
      {"c:/apps/menu.txt", DosError::None},
      {"C:\\APPS\\NONE.TXT", DosError::FileNotFound},
      {"C:\\NODIR\\MENU.TXT", DosError::PathNotFound},
      {"C:\\EMPTY", DosError::AccessDenied},
      {"Q:\\MENU.TXT", DosError::InvalidDrive},
  };
  for (const Case& c : cases) {
    const DosResult<ReadableFile> opened = OpenForReading(drives.Dos(), c.path);
    EXPECT_EQ(opened.Error(), c.error) << c.path;
    if (!opened) continue;
    const posix::UniqueFd& fd = opened->fd;
    ASSERT_TRUE(fd) << c.path;
    EXPECT_EQ(opened->size, 5U) << c.path;
    EXPECT_NE(::fcntl(fd.Get(), F_GETFD) & FD_CLOEXEC, 0) << "not handed to a child";
    EXPECT_EQ(ReadAll(fd), "hello") << c.path;
  }
}

// What opening a DOS path gives, as one line: the error, and what the file reads.
std::string Outcome(const DosResult<ReadableFile>& opened) {
  return std::to_string(Code(opened.Error())) + ":" + (opened ? ReadAll(opened->fd) : "");
}

// The same through a full resolution and then the host path, the long way round.
std::string ResolvedOutcome(DosFiles& dos, const std::string& path) {
  const DosResult<ResolvedPath> resolved = dos.Resolve(path);
  if (!resolved) return Outcome(resolved.Error());
  return Outcome(resolved->exists ? OpenHostForReading(resolved->host)
                                  : DosResult<ReadableFile>(DosError::FileNotFound));
}

// Opening by the typed spelling first answers as a full resolution would, whatever the name
// leads to: a case variant, an 8.3 alias, a link, a directory, an unreadable file.
TEST(OpenForReading, AnswersAsAFullResolutionWould) {
  namespace fs = std::filesystem;
  testsupport::TempDrives drives;
  drives.MakeFile("APPS/MENU.TXT", "menu");
  drives.MakeFile("apps/menu.txt", "lower menu");
  drives.MakeFile("Long Directory/long file name.txt", "long");
  drives.MakeFile("mixed/Case.Txt", "mixed");
  drives.MakeDir("APPS/DIR.TXT");
  drives.MakeFile("LOCKED/SECRET.TXT", "secret");
  fs::permissions(drives.C().Path() / "LOCKED/SECRET.TXT", fs::perms::none);
  fs::create_symlink("MENU.TXT", drives.C().Path() / "APPS/LINK.TXT");
  fs::create_symlink("NOWHERE.TXT", drives.C().Path() / "APPS/DANGLING.TXT");
  fs::create_symlink("DIR.TXT", drives.C().Path() / "APPS/DIRLINK.TXT");
  fs::create_symlink("APPS", drives.C().Path() / "VIA");
  const std::vector<std::string> paths = {
      "C:\\APPS\\MENU.TXT",
      "c:\\apps\\menu.txt",
      "C:\\Apps\\Menu.Txt",
      "C:\\APPS\\MENU.TXT.",
      "C:\\APPS\\.\\X\\..\\MENU.TXT",
      "C:\\..\\APPS\\MENU.TXT",
      "MENU.TXT",
      "APPS\\MENU.TXT",
      "C:APPS\\MENU.TXT",
      "C:\\LONGDI~1\\LONGFI~1.TXT",
      "C:\\LONG DIRECTORY\\LONG FILE NAME.TXT",
      "C:\\MIXED\\CASE.TXT",
      "C:\\APPS\\DIR.TXT",
      "C:\\APPS\\DIR.TXT\\",
      "C:\\APPS\\MENU.TXT\\",
      "C:\\APPS\\LINK.TXT",
      "C:\\APPS\\DANGLING.TXT",
      "C:\\APPS\\DIRLINK.TXT",
      "C:\\VIA\\MENU.TXT",
      "C:\\APPS\\MENU.TXT\\X",
      "C:\\APPS",
      "C:\\",
      "C:",
      "C:\\APPS\\BAD|NAME",
      "Q:\\MENU.TXT",
      "C:\\LOCKED\\SECRET.TXT",
      "C:\\locked\\secret.txt",
      "C:\\NONE\\SECRET.TXT",
  };
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives.C(), [&] {
    std::vector<std::string> values;
    for (const std::string& path : paths) {
      values.push_back(path + " " + Outcome(OpenForReading(drives.Dos(), path)));
      values.push_back(path + " " + ResolvedOutcome(drives.Dos(), path));
    }
    return values;
  });
  ASSERT_TRUE(run.ran) << run.failure;
  ASSERT_EQ(run.values.size(), 2 * paths.size());
  for (std::size_t i = 0; i < run.values.size(); i += 2) {
    EXPECT_EQ(run.values[i], run.values[i + 1]);
  }
  EXPECT_EQ(run.values[0], "C:\\APPS\\MENU.TXT 0:menu");
  EXPECT_EQ(run.values[2], "c:\\apps\\menu.txt 0:lower menu");
}

// A network drive whose root is given through a link opens its files by either spelling.
TEST(OpenForReading, ANetworkDriveThroughALinkOpensItsFiles) {
  namespace fs = std::filesystem;
  testsupport::TempDir share;
  share.MakeFile("DATA/REPORT.TXT", "report");
  testsupport::TempDir links;
  fs::create_symlink(share.Path(), links.Path() / "share");
  struct Source : NetworkDriveSource {
    std::vector<NetworkDrive> mapped;
    std::vector<NetworkDrive> Drives() override { return mapped; }
  } source;
  source.mapped.push_back({'N', links.Path() / "share"});
  testsupport::TempDrives drives({.network = &source});
  for (const std::string path :
       {"N:\\DATA\\REPORT.TXT", "n:\\data\\report.txt", "N:/Data/Report.Txt"}) {
    EXPECT_EQ(Outcome(OpenForReading(drives.Dos(), path)), "0:report") << path;
    EXPECT_EQ(ResolvedOutcome(drives.Dos(), path), "0:report") << path;
  }
}

TEST(OpenForReading, AHostPathOpensItsFileButNoDirectory) {
  testsupport::TempDir dir;
  const auto file = dir.MakeFile("notes.txt", "abc");
  const auto folder = dir.MakeDir("folder");
  const DosResult<ReadableFile> opened = OpenHostForReading(file);
  ASSERT_TRUE(opened) << opened.Error();
  EXPECT_EQ(ReadAll(opened->fd), "abc");
  EXPECT_EQ(opened->size, 3U);
  EXPECT_EQ(OpenHostForReading(folder).Error(), DosError::AccessDenied);
  EXPECT_EQ(OpenHostForReading(dir.Path() / "absent.txt").Error(), DosError::FileNotFound);
}

// Only a regular file is opened, and no open waits: a FIFO without a writer, a link to a device
// and a socket are files that cannot be read, by DOS path and by host path.
TEST(OpenForReading, WhatIsNoRegularFileIsAccessDenied) {
  namespace fs = std::filesystem;
  testsupport::TempDrives drives;
  const fs::path dir = drives.C().Path();
  ASSERT_EQ(::mkfifo((dir / "PIPE.SET").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "ZERO.SET");
  fs::create_symlink("/dev/null", dir / "NULL.SET");
  const posix::UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(sock);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "SOCK.SET").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(sock.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const std::string name : {"PIPE.SET", "ZERO.SET", "NULL.SET", "SOCK.SET"}) {
    EXPECT_EQ(OpenForReading(drives.Dos(), "C:\\" + name).Error(), DosError::AccessDenied) << name;
    EXPECT_EQ(OpenForReading(drives.Dos(), "c:\\" + name).Error(), DosError::AccessDenied) << name;
    EXPECT_EQ(OpenHostForReading(dir / name).Error(), DosError::AccessDenied) << name;
  }
}

// The descriptor keeps the open's non-blocking flag; a "try again" from a read turns it off so
// the repeated read waits, an interruption is repeated as it is, any other error is final.
TEST(OpenForReading, AReadThatWouldBlockIsRetriedBlocking) {
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
  EXPECT_TRUE(RetryRead(pipeFds[0], EINTR));
  EXPECT_NE(::fcntl(pipeFds[0], F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(RetryRead(pipeFds[0], EIO));
  EXPECT_TRUE(RetryRead(pipeFds[0], EAGAIN));
  EXPECT_EQ(::fcntl(pipeFds[0], F_GETFL) & O_NONBLOCK, 0);
  // Already blocking: another "try again" would only repeat itself.
  EXPECT_FALSE(RetryRead(pipeFds[0], EAGAIN));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace lanrover::dos
