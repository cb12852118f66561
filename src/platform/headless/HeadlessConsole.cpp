#include "platform/headless/HeadlessConsole.h"

#include "platform/crt/Keys.h"

namespace lanrover::crt {

namespace {

// Polls that find nothing after the script ran out, before the program counts as stuck.
constexpr long kIdlePollLimit = 1'000'000;

}  // namespace

HeadlessConsole::HeadlessConsole(Clock& clock, ScreenSize size, bool color)
    : clock_(clock), size_(size), color_(color) {}

void HeadlessConsole::Push(Entry entry) {
  script_.push_back(entry);
  // New input ends the idle spell, so both limits start afresh when the script next runs out.
  idleSince_.reset();
  idlePolls_ = 0;
}

void HeadlessConsole::PushKeys(std::string_view text) {
  // The cast keeps bytes above 127 from turning negative where char is signed.
  for (const char ch : text) PushKey(KeyForChar(static_cast<std::uint8_t>(ch)));
}

void HeadlessConsole::PushKey(KeyWord key) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = key;
  Push({event, {}, {}});
}

void HeadlessConsole::PushMouse(MouseEvent mouse) {
  InputEvent event;
  event.kind = InputEvent::Kind::Mouse;
  event.mouse = mouse;
  Push({event, {}, {}});
}

void HeadlessConsole::PushClick(int col, int row, MouseButton button) {
  PushMouse({MouseEvent::Kind::Press, button, col, row});
  PushMouse({MouseEvent::Kind::Release, button, col, row});
}

void HeadlessConsole::PushBreak() {
  InputEvent event;
  event.kind = InputEvent::Kind::Break;
  Push({event, {}, {}});
}

void HeadlessConsole::PushResize(ScreenSize size) {
  InputEvent event;
  event.kind = InputEvent::Kind::Resize;
  event.size = size;
  Push({event, {}, {}});
}

void HeadlessConsole::PushPause(std::chrono::milliseconds duration) {
  Push({std::nullopt, duration, {}});
}

std::optional<InputEvent> HeadlessConsole::Idle(std::chrono::milliseconds wait) {
  if (wait == kForever) {
    throw ScriptExhausted("the program waits for input, but the scripted input is used up");
  }
  if (!idleSince_) idleSince_ = clock_.Now();
  // The poll count catches a program that polls with a zero wait, where a clock moved only by
  // sleeping would never reach the time limit.
  if (++idlePolls_ > kIdlePollLimit || clock_.Now() - *idleSince_ > idleLimit_) {
    throw ScriptExhausted("the program keeps waiting for input after the script ran out");
  }
  clock_.Sleep(wait);
  return std::nullopt;
}

std::optional<InputEvent> HeadlessConsole::NextEvent(std::chrono::milliseconds wait) {
  for (;;) {
    if (script_.empty()) return Idle(wait);
    Entry& front = script_.front();
    if (!front.event) {
      const std::chrono::milliseconds now = clock_.Now();
      // The due time is set once, so later polls count towards the same moment. With a pause of
      // 100 ms and waits of 30, polls at 0, 30 and 60 return nothing; the one at 90 sleeps 10 and
      // goes on to the next entry.
      if (!front.due) front.due = now + front.pause;
      if (now < *front.due) {
        if (wait != kForever && now + wait < *front.due) {
          clock_.Sleep(wait);
          return std::nullopt;
        }
        clock_.Sleep(*front.due - now);
      }
      script_.pop_front();
      continue;
    }
    // Copied before the pop, which destroys the entry that front refers to.
    const InputEvent event = *front.event;
    script_.pop_front();
    if (event.kind == InputEvent::Kind::Resize) {
      size_ = ClampedScreenSize(event.size);
    }
    return event;
  }
}

void HeadlessConsole::Present(const std::vector<Cell>& cells, ScreenSize size, CursorState cursor) {
  shown_ = cells;
  shownSize_ = size;
  shownCursor_ = cursor;
  taken_ = true;
  ++presents_;
}

Cell HeadlessConsole::ShownCell(int col, int row) const {
  // Cells count from 1: in 80 columns, column 3 of row 2 is index 82. Before the first Present the
  // size is 0 by 0, so this check catches every position.
  if (col < 1 || row < 1 || col > shownSize_.cols || row > shownSize_.rows) return Cell{};
  return shown_[static_cast<std::size_t>(row - 1) * shownSize_.cols + (col - 1)];
}

std::string HeadlessConsole::ShownRow(int row) const {
  std::string text;
  for (int col = 1; col <= shownSize_.cols; ++col) {
    text.push_back(static_cast<char>(ShownCell(col, row).ch));
  }
  return text;
}

void HeadlessConsole::Suspend() {
  // Without a Present first, or when already suspended, nothing is counted, so the counters hold
  // real changes only.
  if (!taken_ || suspended_) return;
  suspended_ = true;
  ++suspends_;
}

void HeadlessConsole::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  ++resumes_;
}

void HeadlessConsole::DropInput() {
  // What the script gives before its next pause has been typed already; a resize is no input.
  while (!script_.empty() && script_.front().event &&
         script_.front().event->kind != InputEvent::Kind::Resize) {
    script_.pop_front();
    ++dropped_;
  }
}

void HeadlessConsole::Release() {
  released_ = true;
  taken_ = false;
  suspended_ = false;
}

}  // namespace lanrover::crt
