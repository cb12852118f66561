/*
 * Checks how a button colour set travels through an in-memory stream, first alone through Store
 * and Load, then behind the type prefix that Put writes and Get looks up. The tests compare with
 * the raw bytes of one shared constant, so the layout is pinned as well as the round trip.
 */
#include "config/LoadDiag.h"

#include <gtest/gtest.h>

#include <string>

#include "config/ColorSets.h"
#include "lib/LibraryFixture.h"
#include "platform/lib/MemIdStream.h"

namespace lanrover::config {
namespace {

const crt::DialogColorSet kButtons = testsupport::Changed(ColorSets().CSDBut);

std::string ButtonBytes() {
  const auto bytes = crt::ToBytes(kButtons);
  return std::string(bytes.begin(), bytes.end());
}

TEST(LoadDiagTest, StoreWritesTheTwentyTwoBytesInFieldOrder) {
  lib::MemIdStream stream;
  LoadabledButtonColorSet(kButtons).Store(stream);
  EXPECT_EQ(stream.PeekStatus(), lib::StreamStatus::Ok);
  // Stops the test on a mismatch, because the next lines index bytes 0 and 21.
  ASSERT_EQ(stream.Bytes(), ButtonBytes());
  EXPECT_EQ(static_cast<std::uint8_t>(stream.Bytes()[0]), kButtons.HiPromptColor);
  EXPECT_EQ(static_cast<std::uint8_t>(stream.Bytes()[21]), kButtons.SelClusterMono);
}

TEST(LoadDiagTest, LoadReadsTheBytesBack) {
  // The four extra bytes show that Load stops after its own 22.
  lib::MemIdStream stream(ButtonBytes() + "more");
  const auto loaded = LoadabledButtonColorSet::Load(stream);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->LDColors, kButtons);
  EXPECT_EQ(stream.GetPos(), 22u);
}

TEST(LoadDiagTest, LoadFailsOnAShortStream) {
  // One byte short of the 22 that Load needs.
  lib::MemIdStream stream(ButtonBytes().substr(0, 21));
  EXPECT_EQ(LoadabledButtonColorSet::Load(stream), nullptr);
  EXPECT_EQ(stream.GetStatus(), lib::StreamStatus::ReadPastEnd);
}

TEST(LoadDiagTest, StreamRegistrationPutsAndGetsTheType) {
  lib::MemIdStream out;
  LoadabledButtonColorSetStream(out);
  out.Put(LoadabledButtonColorSet(kButtons));
  ASSERT_EQ(out.PeekStatus(), lib::StreamStatus::Ok);
  // The explicit length 4 keeps the two zero bytes, which would otherwise end the literal.
  EXPECT_EQ(out.Bytes(), std::string("\x4C\x04\x00\x00", 4) + ButtonBytes());

  lib::MemIdStream in(out.Bytes());
  // Registration belongs to one stream, so the reading stream needs its own.
  LoadabledButtonColorSetStream(in);
  const auto object = in.Get(&typeid(LoadabledButtonColorSet));
  ASSERT_EQ(in.GetStatus(), lib::StreamStatus::Ok);
  const auto* buttons = dynamic_cast<const LoadabledButtonColorSet*>(object.get());
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->LDColors, kButtons);
}

TEST(LoadDiagTest, UnregisteredStreamDoesNotKnowTheType) {
  lib::MemIdStream in(std::string("\x4C\x04\x00\x00", 4) + ButtonBytes());
  EXPECT_EQ(in.Get(nullptr), nullptr);
  EXPECT_EQ(in.GetStatus(), lib::StreamStatus::UnknownType);
}

}  // namespace
}  // namespace lanrover::config
