#include "platform/crt/KeyDecoder.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "platform/crt/Keys.h"

namespace lanrover::crt {
namespace {

// The events as text: keys as four hex digits, "BRK", mouse as P/R/M, button, col, row.
std::string Describe(const std::vector<InputEvent>& events) {
  std::ostringstream out;
  for (const InputEvent& e : events) {
    // An empty stream means no event has been written yet, so the blank goes between events and
    // not before the first.
    if (!out.str().empty()) out << ' ';
    switch (e.kind) {
      case InputEvent::Kind::Key:
        // The width holds for one output, but the number base sticks to the stream. Without the
        // switch back to decimal, a mouse column of 10 after a key would be printed as A.
        out << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << e.key << std::dec;
        break;
      case InputEvent::Kind::Break:
        out << "BRK";
        break;
      case InputEvent::Kind::Mouse: {
        const char kind = e.mouse.kind == MouseEvent::Kind::Press     ? 'P'
                          : e.mouse.kind == MouseEvent::Kind::Release ? 'R'
                                                                      : 'M';
        // M stands for a button that is neither left nor right here, and for motion in the letter
        // before it. PM3,4 is thus a press of such a button, ML11,6 a motion with the left one.
        const char button = e.mouse.button == MouseButton::Left    ? 'L'
                            : e.mouse.button == MouseButton::Right ? 'R'
                                                                   : 'M';
        out << kind << button << e.mouse.col << ',' << e.mouse.row;
        break;
      }
      case InputEvent::Kind::Resize:
        out << "RESIZE";
        break;
    }
  }
  return out.str();
}

TEST(KeyDecoder, DecodesEachInputToItsBiosKeyWord) {
  struct Case {
    std::string bytes;
    std::string expect;
  };
  const Case cases[] = {
      {"\x1B", "011B"},
      {"\r", "1C0D"},
      {"\x7F", "0E08"},
      {"\b", "0E08"},
      {"\t", "0F09"},
      {"a", "1E61"},
      {"A", "1E41"},
      {"z", "2C7A"},
      {"1", "0231"},
      {"0", "0B30"},
      {" ", "3920"},
      {"\x01", "1E01"},
      {"\x03", "BRK"},
      {"\x1B[A", "4800"},
      {"\x1B[B", "5000"},
      {"\x1B[D", "4B00"},
      {"\x1B[C", "4D00"},
      {"\x1BOA", "4800"},
      {"\x1B[H", "4700"},
      {"\x1B[F", "4F00"},
      {"\x1B[1~", "4700"},
      {"\x1B[4~", "4F00"},
      {"\x1B[5~", "4900"},
      {"\x1B[6~", "5100"},
      {"\x1B[2~", "5200"},
      {"\x1B[3~", "5300"},
      {"\x1BOP", "3B00"},
      {"\x1BOS", "3E00"},
      {"\x1B[15~", "3F00"},
      {"\x1B[21~", "4400"},
      {"\x1B[23~", "8500"},
      {"\x1B[24~", "8600"},
      {"\x1B[[A", "3B00"},
      {"\x1B[Z", "0F00"},
      {"\x1B[1;5D", "7300"},
      {"\x1B[1;5C", "7400"},
      {"\x1B[5;5~", "8400"},
      {"\x1B[1;2P", "5400"},
      {"\x1Bx", "2D00"},
      {"\x1B"
       "5",
       "7C00"},
      {"\xC3\xA9", "0082"},      // é
      {"\xE2\x96\x91", "00B0"},  // light shade
      {"\x1B[<0;10;5M", "PL10,5"},
      {"\x1B[<0;10;5m", "RL10,5"},
      {"\x1B[<2;1;1M", "PR1,1"},
      {"\x1B[<1;3;4M", "PM3,4"},
      {"\x1B[<32;11;6M", "ML11,6"},
      {"\x1B[<0;99999;0M", "PL255,1"},
      {"ab\x1B[Bc", "1E61 3062 5000 2E63"},
      {"\x1B\x1B[A", "011B 4800"},
      // The wheel as the arrows, a notch a key; its release reports nothing.
      {"\x1B[<64;20;6M", "4800"},
      {"\x1B[<65;20;6M\x1B[<65;20;6M", "5000 5000"},
      {"\x1B[<65;20;6m", ""},
  };
  for (const Case& c : cases) {
    const DecodedInput decoded = DecodeInput(c.bytes, true);
    EXPECT_EQ(Describe(decoded.events), c.expect) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.consumed, c.bytes.size()) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, DropsUnknownAndBrokenInput) {
  const std::string cases[] = {
      "\x1B[99~",                            // no such key
      "\x1B[?1;2c",                          // a device attribute report
      "\x1B[<66;1;1M",                       // wheel left
      "\x1B[<35;1;1M",                       // motion, no button
      "\x1B[<0;1M",                          // too few coordinates
      "\x1B]0;title\x07",                    // Alt+] has no key word; what follows is typed text
      "\x1BOz",                              // unknown SS3
      "\x1B[1;5X",                           // unknown final
      "\xFF\xFE",                            // not UTF-8
      "\xE2\x98",                            // UTF-8 cut short by the end
      "\xF0\x9F\x98\x80",                    // a character code page 437 lacks
      "\x1B[" + std::string(40, '1') + "~",  // overlong sequence
  };
  for (const std::string& bytes : cases) {
    const DecodedInput decoded = DecodeInput(bytes, true);
    const std::string events = Describe(decoded.events);
    EXPECT_EQ(decoded.consumed, bytes.size()) << testing::PrintToString(bytes);
    if (bytes.rfind("\x1B]", 0) == 0) {
      // ESC ] is Alt+] (no such key: dropped); the rest are typed characters.
      EXPECT_EQ(events.substr(0, 4), "0B30") << events;
    } else {
      EXPECT_EQ(events, "") << testing::PrintToString(bytes);
    }
  }
}

TEST(KeyDecoder, WaitsForTheRestOfAnUnfinishedInput) {
  struct Case {
    std::string bytes;
    std::size_t consumed;
    std::string expect;
  };
  // Consumption stops in front of the unfinished piece, be it an escape sequence or a UTF-8
  // character. For x followed by C3 the x is delivered and counted, and C3 waits for its second
  // byte.
  const Case cases[] = {
      {"a\x1B", 1, "1E61"},  {"a\x1B[", 1, "1E61"}, {"\x1B[1;5", 0, ""},
      {"\x1B[<0;10", 0, ""}, {"\x1BO", 0, ""},      {"x\xC3", 1, "2D78"},
  };
  for (const Case& c : cases) {
    const DecodedInput decoded = DecodeInput(c.bytes, false);
    EXPECT_EQ(decoded.consumed, c.consumed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Describe(decoded.events), c.expect) << testing::PrintToString(c.bytes);
  }
  // When no more comes, a lone Esc is the Esc key and a partial sequence is dropped.
  EXPECT_EQ(Describe(DecodeInput("a\x1B", true).events), "1E61 011B");
  EXPECT_EQ(Describe(DecodeInput("\x1B[1;5", true).events), "");
  // The dropped bytes still count as consumed, so the same fragment isn't met again on the next
  // call.
  EXPECT_EQ(DecodeInput("\x1B[1;5", true).consumed, 5u);
}

}  // namespace
}  // namespace lanrover::crt
