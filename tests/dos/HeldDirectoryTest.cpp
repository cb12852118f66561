#include "platform/dos/HeldDirectory.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::TempDrives;

// A server's volume mapped as N: beside a local C: whose LINK leads out of every drive.
class HeldDirectoryTest : public ::testing::Test {
 protected:
  HeldDirectoryTest() {
    volume = server.MakeDir("vol");
    server.MakeDir("vol/WORK/DEEP");
    server.MakeFile("vol/WORK/FILE.TXT", "text");
    outside = server.MakeDir("outside");
    fs::create_directory_symlink("WORK/DEEP", volume / "IN");
    // An absolute target that still lies within the volume, unlike OUT, which climbs to a sibling
    // of it.
    fs::create_directory_symlink(volume / "WORK", volume / "ABS");
    fs::create_directory_symlink("../outside", volume / "OUT");
    fs::create_directory_symlink(outside, drives.C().Path() / "LINK");
    // drives already exists here and keeps a pointer to source, so N: depends on the mapping being
    // asked for after construction.
    source.mapped.push_back({'N', volume, volume});
  }

  // The directory the descriptor holds is the host directory expected.
  static bool Holds(const HeldDirectory& held, const fs::path& expected) {
    // Device and inode are compared because links give one directory several paths; a descriptor
    // of -1 fails fstat and so never matches.
    struct stat got {};
    struct stat want {};
    return ::fstat(held.Fd(), &got) == 0 && ::stat(expected.c_str(), &want) == 0 &&
           got.st_dev == want.st_dev && got.st_ino == want.st_ino;
  }

  TempDir server;
  fs::path volume;
  fs::path outside;
  struct Source : NetworkDriveSource {
    std::vector<NetworkDrive> mapped;
    std::vector<NetworkDrive> Drives() override { return mapped; }
  } source;
  // Declared after source, whose address it takes, and so destroyed before it.
  TempDrives drives{{.network = &source}};
};

TEST_F(HeldDirectoryTest, OnAVolumeOnlyLinksThatStayInsideAreFollowed) {
  struct Case {
    std::string path;
    DosError error;
    fs::path held;
  };
  const std::vector<Case> cases = {
      {"N:\\", DosError::None, volume},
      {"N:\\WORK", DosError::None, volume / "WORK"},
      {"N:\\IN", DosError::None, volume / "WORK/DEEP"},
      {"N:\\ABS\\DEEP", DosError::None, volume / "WORK/DEEP"},
      {"N:\\OUT", DosError::PathNotFound, {}},
      {"N:\\WORK\\FILE.TXT", DosError::PathNotFound, {}},
      {"N:\\NONE", DosError::PathNotFound, {}},
      {"C:\\LINK", DosError::None, outside},
      {"Q:\\", DosError::PathNotFound, {}},
  };
  for (const Case& c : cases) {
    const DosResult<HeldDirectory> held = drives.Dos().OpenDirectory(c.path);
    EXPECT_EQ(held.Error(), c.error) << c.path;
    if (held) {
      EXPECT_TRUE(Holds(*held, c.held)) << c.path;
    }
  }
}

// A link swapped in after the check is met by the kernel inside the volume, not followed.
TEST_F(HeldDirectoryTest, ALinkOutInPlaceOfTheCheckedDirectoryIsRefused) {
  EXPECT_EQ(OpenBeneath(volume, ".", "OUT").Error(), DosError::PathNotFound);
  EXPECT_EQ(OpenBeneath(volume, ".", "WORK/../../outside").Error(), DosError::PathNotFound);
  const DosResult<HeldDirectory> held = OpenBeneath(volume, ".", "IN");
  ASSERT_TRUE(held) << held.Error();
  EXPECT_TRUE(Holds(*held, volume / "WORK/DEEP"));
}

// The confine was canonical when checked: a link in it now, even one inside the volume, is
// refused; below it a link is followed only while it stays inside the confine.
TEST_F(HeldDirectoryTest, TheConfineIsOpenedWithoutFollowingAnyLink) {
  EXPECT_EQ(OpenBeneath(volume, "IN", ".").Error(), DosError::PathNotFound);
  const DosResult<HeldDirectory> held = OpenBeneath(volume, "WORK", "DEEP");
  ASSERT_TRUE(held) << held.Error();
  EXPECT_TRUE(Holds(*held, volume / "WORK/DEEP"));
  EXPECT_EQ(OpenBeneath(volume, "WORK/DEEP", "../../IN").Error(), DosError::PathNotFound);
}

// A program on a volume is held open inside it: a link that leads out, even one swapped in for
// the checked program, is no program; one that stays inside is.
TEST_F(HeldDirectoryTest, AProgramIsOpenedInsideItsVolume) {
  server.MakeFile("vol/WORK/PROG.EXE", "program");
  server.MakeFile("outside/EVIL.EXE", "evil");
  fs::create_symlink("../../outside/EVIL.EXE", volume / "WORK/OUT.EXE");
  fs::create_symlink("PROG.EXE", volume / "WORK/IN.EXE");
  for (const char* path : {"N:\\WORK\\PROG.EXE", "N:\\WORK\\IN.EXE"}) {
    DosResult<posix::UniqueFd> held = drives.Dos().OpenProgram(path);
    ASSERT_TRUE(held) << path << ": " << held.Error();
    EXPECT_TRUE(Holds(HeldDirectory(*std::move(held)), volume / "WORK/PROG.EXE")) << path;
  }
  EXPECT_FALSE(drives.Dos().OpenProgram("N:\\WORK\\OUT.EXE"));
  EXPECT_EQ(drives.Dos().OpenProgram("N:\\WORK").Error(), DosError::FileNotFound);
  EXPECT_EQ(OpenProgramBeneath(volume, "WORK", "OUT.EXE").Error(), DosError::FileNotFound);
  EXPECT_EQ(OpenProgramBeneath(volume, "WORK", "../../outside/EVIL.EXE").Error(),
            DosError::FileNotFound);
}

// Where the kernel has no openat2 (here: a filter answers ENOSYS for it), a volume's directory
// is refused rather than opened by following links; a local drive's still opens.
TEST_F(HeldDirectoryTest, WithoutTheKernelsResolutionInsideAVolumeItIsRefused) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      ::_exit(10);
    }
    const DosError volumeError = drives.Dos().OpenDirectory("N:\\WORK").Error();
    const DosError localError = drives.Dos().OpenDirectory("C:\\LINK").Error();
    ::_exit(volumeError == DosError::AccessDenied && localError == DosError::None ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 10) << "the filter could not be installed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lanrover::dos
