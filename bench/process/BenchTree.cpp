#include "BenchTree.h"

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "setmenu/SetMenu.h"

namespace lanrover::bench {

namespace fs = std::filesystem;

namespace {

// A string keeps up to this many characters in itself (libstdc++); longer text is a heap block.
constexpr std::size_t kInlineChars = 15;

// The heap bytes a string of `length` characters takes beyond its own object: malloc's chunk
// (8 bytes of header, 16-byte steps, 32 at least) when the text does not fit inline.
std::size_t HeapBytes(std::size_t length) {
  if (length <= kInlineChars) return 0;
  return std::max<std::size_t>(32, (length + 1 + 8 + 15) / 16 * 16);
}

}  // namespace

BenchTree::BenchTree(const fs::path& helperDir, const fs::path& launcher) {
  std::string pattern = (fs::temp_directory_path() / "lrbench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  fs::create_directories(root_ / "bin");
  fs::copy_file(helperDir / "lrchild", root_ / "bin/lrchild");
  manyListBytes_ = MakeSets(ManySetsHost(), kManySets, "app%05d.set");
  MakeSets(FewSetsHost(), kFewSets, "app%05d.set");
  MakeSets(LongSetsHost(), kLongSets, "application set number %06d.set");
  for (const fs::path& copy : {BigBinLauncher(), OwnBinLauncher()}) {
    fs::create_directories(copy.parent_path());
    fs::copy_file(launcher, copy);
  }
  // Names as a system's programs have them: short and lower case, some long.
  for (int i = 0; i < kBigBinEntries - 1; ++i) {
    const std::string name =
        i % 3 == 0 ? "tool-with-a-long-name-" + std::to_string(i) : "prg" + std::to_string(i);
    std::ofstream(BigBinLauncher().parent_path() / name);
  }
  fs::create_directories(WideCwd());
  fs::create_directories(NarrowCwd());
  for (int i = 0; i < kWideEntries - 1; ++i) {
    std::ofstream(root_ / "wide" / ("long entry name " + std::to_string(i) + ".data"));
  }
  std::ofstream(root_ / "narrow/readme.txt");
  // A listing read while its directory's times are within the racy window is read again; a
  // real set directory is seldom that fresh, so let the tree age past the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
}

BenchTree::~BenchTree() {
  std::error_code error;
  fs::remove_all(root_, error);
}

std::size_t BenchTree::MakeSets(const fs::path& dir, int count, const char* nameFormat) {
  fs::create_directories(dir);
  std::size_t listBytes = 0;
  for (int i = 1; i <= count; ++i) {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), nameFormat, i);
    std::array<char, 32> title{};
    std::snprintf(title.data(), title.size(), "Application %05d", i);
    std::ofstream out(dir / name.data(), std::ios::binary);
    out << "[SETUP]\nUSER=GUEST\nNAME=" << title.data()
        << "\nROOT=C:\\BIN\nPROGRAM=C:\\BIN\\LRCHILD\nCMDLINE=/X\n";
    listBytes += sizeof(setmenu::mItemData) + HeapBytes(std::string(name.data()).size()) +
                 HeapBytes(std::string(title.data()).size());
  }
  return listBytes;
}

}  // namespace lanrover::bench
