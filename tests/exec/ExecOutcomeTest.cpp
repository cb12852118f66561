#include <gtest/gtest.h>

#include "platform/dos/DosError.h"
#include "platform/exec/ExecService.h"
#include "support/CaseTable.h"

namespace lanrover::exec {
namespace {

// The numbers the launcher shows and logs for a launch are kept: 0 when the child ran, -1 and
// -5 for the launcher's own failures, the DOS error code of a failed load; each number reads
// back as the result it came from.
TEST(ExecOutcome, EachResultKeepsTheNumberUsersSee) {
  const testsupport::CaseTable<int, ExecResult> table = {
      {0, ExecResult::Done},
      {-1, ExecResult::NoFreeList},
      {-5, ExecResult::NoSwap},
      {dos::kFileNotFound, ExecResult::LoadFailed},
      {dos::kAccessDenied, ExecResult::LoadFailed},
      {dos::kInvalidDrive, ExecResult::LoadFailed},
  };
  testsupport::ExpectEachCase(table, [](int code) { return ExecOutcome::FromCode(code).result; });
  for (const auto& row : table) {
    EXPECT_EQ(ExecOutcome::FromCode(row.input).Code(), row.input) << row.input;
    EXPECT_EQ(ExecOutcome::FromCode(row.input).Ran(), row.input == 0) << row.input;
  }
  EXPECT_EQ(kExecNoSwap.Code(), -5);
  EXPECT_EQ(ExecOutcome::LoadFailedWith(dos::kPathNotFound).dosError, dos::kPathNotFound);
}

}  // namespace
}  // namespace lanrover::exec
