/*
 * Checks the result types that network calls answer with, and the text form in which lrnet hands a
 * result to the launcher. A NetOutcome pairs a completion code with an optional problem text, and
 * a NetValue holds either a value or the outcome that explains its absence. The printed and the
 * transmitted forms are fixed strings here, because users and the launcher depend on them.
 */
#include "platform/netware/NetCodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/netware/HelperProtocol.h"
#include "support/CaseTable.h"

namespace lanrover::netware {
namespace {

std::string Shown(const NetOutcome& outcome) {
  std::ostringstream out;
  out << outcome;
  return out.str();
}

// The numbers users see, in messages, in the log and on lrnet's standard error, are the
// protocol's own.
TEST(NetCodes, EachCodeKeepsTheNumberUsersSee) {
  // kNoSuchObject and kUnknownFileServer share 00FCh, so their text has to cover both a server and
  // a user. A number with no name, such as 1234h, still prints, with a general meaning.
  const testsupport::CaseTable<CompletionCode, std::string> cases = {
      {kDone, "0000h (done)"},
      {kOutOfMemory, "0008h (could not check: not enough memory)"},
      {kNoSuchVolume, "0098h (no such volume)"},
      {kInvalidPath, "009Ch (not an existing directory that this connection may reach)"},
      {kNoFreeConnection, "00F9h (no free connection slot on the server)"},
      {kNoSuchObject, "00FCh (no such server or user)"},
      {kUnknownFileServer, "00FCh (no such server or user)"},
      {kServerBusy, "00FEh (server busy)"},
      {kBadPassword, "00FFh (wrong password)"},
      {kNoConnection, "880Fh (no connection to the server)"},
      {kLocalDrive, "884Ah (the drive letter is a local drive)"},
      {kNetworkFailure, "88FFh (the network's files could not be read or written)"},
      {CompletionCode{0x1234}, "1234h (unknown completion code)"},
  };
  testsupport::ExpectEachCase(cases, [](CompletionCode code) { return Shown(code); });
}

TEST(NetCodes, AnOutcomeIsItsCodeWithTheProblemBeside) {
  const NetOutcome failed{kNetworkFailure, "STATE: cut short"};
  // Comparing with a code looks at the code alone; the problem text beside it does not count.
  EXPECT_EQ(failed, kNetworkFailure);
  EXPECT_FALSE(failed.Ok());
  EXPECT_EQ(failed.Meaning(), "the network's files could not be read or written");
  EXPECT_EQ(Shown(failed),
            "88FFh (the network's files could not be read or written): STATE: cut short");
  const NetOutcome done;
  EXPECT_TRUE(done.Ok());
  EXPECT_EQ(done.problem, "");
}

TEST(NetCodes, AValueOrWhyNot) {
  const NetValue<int> value = 7;
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 7);
  EXPECT_TRUE(value.Outcome().Ok());
  // An outcome converts to a NetValue just as a plain value does, so a function can return either
  // one directly.
  const NetValue<int> refused = NetOutcome{kServerBusy, "FS1.lock: busy"};
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.ValueOr(0), 0);
  EXPECT_EQ(refused.Outcome(), kServerBusy);
  EXPECT_EQ(refused.Outcome().problem, "FS1.lock: busy");
}

// lrnet's answer carries words for kNetworkFailure alone, as it always has: the launcher reads
// the same four fields whatever the outcome held.
TEST(NetCodes, TheHelpersAnswerKeepsItsFormat) {
  const HelperAnswer failed{{kNetworkFailure, "STATE: cut short"}, 0, ""};
  // 35071 is 88FFh in decimal. Tabs separate the four fields, so the empty name still leaves its
  // place between two tabs, and the spaces in the problem travel as %20.
  EXPECT_EQ(FormatHelperAnswer(failed),
            "LANROVER ANSWER 1\n35071\t0\t\tSTATE:%20cut%20short\nEND 1\n");
  const HelperAnswer busy{{kServerBusy, "FS1.lock: busy"}, 3, "ADMIN"};
  // The code is 254, or 00FEh. The problem text is left out, but its tab stays, which keeps the
  // field count at four.
  EXPECT_EQ(FormatHelperAnswer(busy), "LANROVER ANSWER 1\n254\t3\tADMIN\t\nEND 1\n");
  const HelperAnswer read = ParseHelperAnswer(FormatHelperAnswer(failed));
  EXPECT_EQ(read.outcome, kNetworkFailure);
  EXPECT_EQ(read.outcome.problem, "STATE: cut short");
  // Only the code is compared here, since the text of a busy outcome does not make the trip.
  EXPECT_EQ(ParseHelperAnswer(FormatHelperAnswer(busy)).outcome, kServerBusy);
}

}  // namespace
}  // namespace lanrover::netware
