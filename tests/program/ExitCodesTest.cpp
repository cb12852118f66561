#include "program/ExitCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <string>

#include "dialogs/InfoWindow.h"
#include "platform/Halt.h"
#include "program/Program.h"
#include "program/ProgramBody.h"
#include "setmenu/SetOptions.h"
#include "support/CaseTable.h"

namespace lanrover::program {
namespace {

using testsupport::CaseTable;
using testsupport::ExpectEachCase;

bool Own(int code) {
  return std::find(kOwnExitCodes.begin(), kOwnExitCodes.end(), code) != kOwnExitCodes.end();
}

// A script tells the endings apart by the code alone: no code of the launcher's own is one a
// halt can carry, and the named codes are where the table puts them.
TEST(ExitCodes, EachCodeHasOneMeaning) {
  for (const dos::DosError error : kHaltDosCodes) {
    const int dosCode = dos::Code(error);
    EXPECT_FALSE(Own(dosCode)) << dosCode;
    EXPECT_TRUE(IsHaltCode(dosCode)) << dosCode;
  }
  for (const int code : {0, kUsageExitCode, setmenu::kExitAfterConnCode, setmenu::kSetNotRunCode}) {
    EXPECT_TRUE(Own(code)) << code;
    EXPECT_FALSE(IsHaltCode(code)) << code;
  }
  EXPECT_TRUE(IsHaltCode(dialogs::kNoWaitWindowCode));
  EXPECT_TRUE(IsHaltCode(kInternalFault));
  EXPECT_NE(setmenu::kSetNotRunCode, 3) << "3 is the DOS error of a start directory gone";
}

// A halt that reaches a catch of any exception still says which code it carried.
TEST(ExitCodes, AHaltIsAnExceptionThatNamesItsCode) {
  for (const int code : {dialogs::kNoWaitWindowCode, kUsageExitCode, setmenu::kExitAfterConnCode}) {
    SCOPED_TRACE(code);
    const Halt halt(code);
    const std::exception& caught = halt;
    EXPECT_EQ(caught.what(), "halt " + std::to_string(code));
    EXPECT_EQ(halt.Code(), code);
  }
}

TEST(ExitCodes, TheHaltLineNamesTheReason) {
  const CaseTable<int, std::string> table = {
      {3, "halted: DOS error 3 (path not found)"},
      {8, "halted: DOS error 8 (insufficient memory)"},
      {15, "halted: DOS error 15 (invalid drive)"},
      {21, "halted: DOS error 21 (drive not ready)"},
      {1, "halted: the wait window could not be built"},
      {255, "halted: a fault of the launcher itself"},
      {77, "halted: DOS error 77 (unknown error)"},
  };
  ExpectEachCase(table, HaltLine);
}

}  // namespace
}  // namespace lanrover::program
