#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lanrover::bench {

// The scratch tree every figure runs on, made at start and removed at the end. Drive C: of the
// launcher is its root, so the set directories are deep and lower case on disk, as a real
// site's are: C:\SRV\APPS\TREE\SETS10K is <root>/srv/apps/tree/sets10k.
class BenchTree {
 public:
  static constexpr int kManySets = 10000;
  static constexpr int kFewSets = 3;
  static constexpr int kWideEntries = 10000;
  static constexpr int kLongSets = 100000;
  // As many entries as a system's /usr/bin holds.
  static constexpr int kBigBinEntries = 1833;

  // helperDir holds lrchild, copied to C:\BIN\LRCHILD for the sets to run.
  // launcher is copied into a directory of kBigBinEntries entries and into one of its own.
  BenchTree(const std::filesystem::path& helperDir, const std::filesystem::path& launcher);
  ~BenchTree();
  BenchTree(const BenchTree&) = delete;
  BenchTree& operator=(const BenchTree&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path ManySetsHost() const { return root_ / "srv/apps/tree/sets10k"; }
  std::filesystem::path FewSetsHost() const { return root_ / "srv/apps/tree/sets3"; }
  static std::string ManySetsDos() { return "C:\\SRV\\APPS\\TREE\\SETS10K\\"; }
  static std::string FewSetsDos() { return "C:\\SRV\\APPS\\TREE\\SETS3\\"; }
  // 100,000 set files whose long names share their first four letters.
  std::filesystem::path LongSetsHost() const { return root_ / "srv/apps/tree/long100k"; }
  static std::string LongSetsDos() { return "C:\\SRV\\APPS\\TREE\\LONG100K\\"; }
  // The launcher's copies: beside a big directory's entries, and alone.
  std::filesystem::path BigBinLauncher() const { return root_ / "usr/bin/lanrover"; }
  std::filesystem::path OwnBinLauncher() const { return root_ / "own/bin/lanrover"; }
  // A working directory beside 10,000 entries, and one beside a few.
  std::filesystem::path WideCwd() const { return root_ / "wide/here"; }
  std::filesystem::path NarrowCwd() const { return root_ / "narrow/here"; }
  // What the item list of the many sets holds: the item records and the heap text of the
  // names that do not fit in a string's own storage.
  std::size_t ManyListBytes() const { return manyListBytes_; }

 private:
  std::size_t MakeSets(const std::filesystem::path& dir, int count, const char* nameFormat);

  std::filesystem::path root_;
  std::size_t manyListBytes_ = 0;
};

}  // namespace lanrover::bench
