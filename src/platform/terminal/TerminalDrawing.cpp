
#include <cerrno>
#include <optional>

#include "platform/signals/FatalSignals.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/StatusReports.h"

namespace lanrover::terminal {

using crt::Cell;
using crt::CursorState;
using crt::InputEvent;
using crt::ScreenSize;
using detail::kMouseOn;
using detail::kStatusQuery;

namespace {

const std::string kMouseOnAndQuery = std::string(kMouseOn) + std::string(kStatusQuery);

}  // namespace

bool TerminalConsole::Draw(std::string_view after) {
  writer_->Draw(image_, imageSize_, shown_, cursor_);
  std::string& bytes = writer_->Pending();
  bytes.append(after);
  const bool sent = WriteRaw(bytes);
  bytes.clear();
  return sent;
}

void TerminalConsole::ForgetDrawn() {
  writer_->ForgetDrawn();
}

void TerminalConsole::Present(const std::vector<Cell>& cells, ScreenSize size, CursorState cursor) {
  if (cells.size() != static_cast<std::size_t>(size.cols) * size.rows) return;
  image_ = cells;
  imageSize_ = size;
  cursor_ = cursor;
  const bool taking = taken_ == nullptr;
  // The first frame goes out before the guard's handlers of the signals sent from outside,
  // which hold off till then: one that comes meanwhile still restores the terminal.
  std::optional<signals::HandlersAfterFirstFrame> handlersAfter;
  if (taking) {
    handlersAfter.emplace();
    Take();
  }
  if (suspended_) return;
  // The first frame and the switch to mouse reports go out together, with the status query
  // whose answer shows whether the terminal answers one at all.
  const bool asking = taking && *mouse_;
  if (asking) {
    ++statusOutstanding_;
    statusAskedAt_ = std::chrono::steady_clock::now();
  }
  if (!Draw(asking ? kMouseOnAndQuery : std::string_view{}) && taking && errno == EBADF) {
    // A descriptor open for reading only: the take is given back, its query never went out.
    statusOutstanding_ = 0;
    statusAskedAt_.reset();
    Release();
    throw crt::NoTerminal("the terminal cannot be written to");
  }
}

void TerminalConsole::Repaint() {
  if (taken_ == nullptr || suspended_) return;
  // Whatever another program wrote over the screen goes: the terminal is cleared and given
  // every cell again.
  ForgetDrawn();
  Draw();
}

void TerminalConsole::ResizeNow() {
  const std::optional<ScreenSize> size = TtySize();
  if (!size) return;
  if (taken_ != nullptr && !suspended_) {
    shown_ = *size;
    // The whole image again at the new size: no remains of the old layout.
    ForgetDrawn();
    Draw();
  }
  QueueResize(*size);
}

void TerminalConsole::QueueResize(ScreenSize size) {
  InputEvent event;
  event.kind = InputEvent::Kind::Resize;
  event.size = size;
  events_.push_back(event);
}

}  // namespace lanrover::terminal
