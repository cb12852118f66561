/*
 * Pins down what users and callers see of DOS errors. Each named code is turned into its number
 * and its words, and printing one joins the two. DosResult is checked as the carrier of either a
 * value or such a code, which is how the file services report failure without throwing.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "platform/dos/DosError.h"
#include "support/CaseTable.h"

namespace lanrover::dos {
namespace {

// The numbers and words users see for each code: in "DOS Error :N", in the system log's
// "DOS error N (meaning)", in the exit code and in a stream's status.
TEST(DosErrorTest, EachCodeKeepsTheNumberAndWordsUsersSee) {
  // The numbers have gaps, for example none between 6 and 8, so an enumerator added without its
  // own value would shift those after it and fail here.
  const testsupport::CaseTable<DosError, std::pair<int, std::string>> table = {
      {DosError::None, {0, "no error"}},
      {DosError::InvalidFunction, {1, "invalid function"}},
      {DosError::FileNotFound, {2, "file not found"}},
      {DosError::PathNotFound, {3, "path not found"}},
      {DosError::TooManyOpenFiles, {4, "too many open files"}},
      {DosError::AccessDenied, {5, "access denied"}},
      {DosError::InvalidHandle, {6, "invalid handle"}},
      {DosError::InsufficientMemory, {8, "insufficient memory"}},
      {DosError::InvalidEnvironment, {10, "invalid environment"}},
      {DosError::InvalidFormat, {11, "invalid format"}},
      {DosError::InvalidAccess, {12, "invalid access code"}},
      {DosError::InvalidData, {13, "invalid data"}},
      {DosError::InvalidDrive, {15, "invalid drive"}},
      {DosError::CurrentDirectory, {16, "cannot remove the current directory"}},
      {DosError::NotSameDevice, {17, "not the same device"}},
      {DosError::NoMoreFiles, {18, "no more files"}},
      {DosError::WriteProtected, {19, "write protected"}},
      {DosError::DriveNotReady, {21, "drive not ready"}},
      {DosError::SeekError, {25, "seek error"}},
      {DosError::WriteFault, {29, "write fault"}},
      {DosError::ReadFault, {30, "read fault"}},
      {DosError::GeneralFailure, {31, "general failure"}},
      {DosError::SharingViolation, {32, "sharing violation"}},
      {DosError::LockViolation, {33, "lock violation"}},
      {DosError::DiskFull, {39, "disk full"}},
      {DosError::FileExists, {80, "file exists"}},
      {DosError::InvalidParameter, {87, "invalid parameter"}},
      {DosError::FilenameTooLong, {206, "file name too long"}},
  };
  // Number and words are compared as a pair, so a case fails when either one differs.
  testsupport::ExpectEachCase(table, [](DosError error) {
    return std::pair<int, std::string>(Code(error), DosErrorMeaning(error));
  });
  // The table has no 7. A number without a name can still be converted, and its words fall back to
  // a general phrase.
  EXPECT_EQ(DosErrorMeaning(DosErrorFromCode(7)), "unknown error");
}

// The number comes first and the meaning follows in brackets, the form a log line gets by
// streaming the code.
TEST(DosErrorTest, PrintsAsItsNumberAndMeaning) {
  std::ostringstream out;
  out << DosError::PathNotFound;
  EXPECT_EQ(out.str(), "3 (path not found)");
}

// A result holds the value a service made, or the error that kept it from making one.
TEST(DosErrorTest, AResultHoldsAValueOrItsError) {
  const DosResult<std::string> made(std::string("C:\\WORK"));
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, "C:\\WORK");
  EXPECT_EQ(made->size(), 7U);
  // Asking a good result for its error is allowed and gives None, so a caller may compare the code
  // without testing for a value first.
  EXPECT_EQ(made.Error(), DosError::None);

  const DosResult<std::string> failed(DosError::AccessDenied);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Error(), DosError::AccessDenied);
}

}  // namespace
}  // namespace lanrover::dos
