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
      {0, ExecResult::Done},       {-1, ExecResult::NoFreeList}, {-5, ExecResult::NoSwap},
      {2, ExecResult::LoadFailed}, {5, ExecResult::LoadFailed},  {15, ExecResult::LoadFailed},
  };
  testsupport::ExpectEachCase(table, [](int code) { return ExecOutcome::FromCode(code).result; });
  for (const auto& row : table) {
    EXPECT_EQ(ExecOutcome::FromCode(row.input).Code(), row.input) << row.input;
    EXPECT_EQ(ExecOutcome::FromCode(row.input).Ran(), row.input == 0) << row.input;
  }
  EXPECT_EQ(kExecNoSwap.Code(), -5);
  EXPECT_EQ(ExecOutcome::LoadFailedWith(dos::DosError::PathNotFound).Code(), 3);
  EXPECT_EQ(ExecOutcome::FromCode(5).dosError, dos::DosError::AccessDenied);
}

}  // namespace
}  // namespace lanrover::exec
