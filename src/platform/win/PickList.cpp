/*
 * Shows a scrolling list and moves a bar over it until an item is chosen or the user quits. Items
 * are numbered from 1; first_ is the one on the top row and choice_ the one under the bar, and the
 * moving methods keep choice_ on the page. Item texts and types are not stored but asked of
 * ItemString whenever needed. Process turns commands into MoveTo, Page, FindTyped or OnMouse
 * calls, which redraw what changed, and Accept has the last word on a choice.
 */
#include "platform/win/PickList.h"

#include <algorithm>
#include <optional>

#include "platform/crt/Crt.h"

#include "platform/win/Toolkit.h"

namespace lanrover::win {

PickList::PickList(Toolkit& toolkit) : StackWindow(toolkit) {}

bool PickList::InitAbstractDeluxe(int x1, int y1, int x2, int y2, const crt::ColorSet& colors,
                                  std::uint32_t winOptions, int itemWidth, int numItems,
                                  PickOrientation, PickCommandHandler, std::uint32_t pickOptions) {
  if (!InitCustom(x1, y1, x2, y2, colors, winOptions)) return false;
  if (itemWidth < 1 || numItems < 0) {
    SetError(WindowError::FieldBad);
    return false;
  }
  itemWidth_ = std::min(itemWidth, Width());
  // The columns right of the items are remembered so that Relaid can keep them: width 30 with
  // items of 28 leaves a gap of 2.
  itemGap_ = Width() - itemWidth_;
  numItems_ = numItems;
  pickOptions_ = pickOptions;
  choice_ = 1;
  first_ = 1;
  active_ = false;
  lastCommand_ = ccNone;
  return true;
}

void PickList::DrawItem(int item, bool bar) {
  // With first_ at 5, item 7 falls on row 3. Items off the page are skipped, and rows past the
  // last item are painted blank to clear what was there.
  const int row = item - first_ + 1;
  if (row < 1 || row > Height()) return;
  const crt::ColorSet& colors = Colors();
  const crt::Attr text = TextAttr();
  std::string line(static_cast<std::size_t>(Width()), ' ');
  crt::Attr attr = text;
  if (item <= numItems_) {
    PickItemType type = pkNormal;
    std::string iString;
    ItemString(item, pkDisplay, type, iString);
    // Pads or cuts the text to the item width, so the replacement below leaves the line's length
    // unchanged.
    iString.resize(static_cast<std::size_t>(itemWidth_), ' ');
    line.replace(0, iString.size(), iString);
    // The bar's colours win over the protected ones, so a protected item under the bar looks like
    // any other.
    if (bar) {
      attr = ColorMono(colors.SelItemColor, colors.SelItemMono);
    } else if (type == pkProtected) {
      attr = ColorMono(colors.ProItemColor, colors.ProItemMono);
    }
  }
  wFastWrite(std::string_view(line).substr(0, static_cast<std::size_t>(itemWidth_)), {1, row},
             attr);
  wFastWrite(std::string_view(line).substr(static_cast<std::size_t>(itemWidth_)),
             {itemWidth_ + 1, row}, text);
}

void PickList::DrawContents() {
  const bool showBar = active_ || (pickOptions_ & pkDrawActive) != 0;
  for (int row = 1; row <= Height(); ++row) {
    const int item = first_ + row - 1;
    DrawItem(item, showBar && item == choice_);
  }
  SetScrollBarValue(choice_);
}

void PickList::Relaid() {
  itemWidth_ = std::max(1, Width() - itemGap_);
  // The first clamp avoids blank rows below the last item; the second then brings the choice into
  // view. With 20 items, first_ 8, choice_ 16 and a height reduced to 4, the first leaves 8 and
  // the second raises it to 13.
  first_ = std::clamp(first_, 1, std::max(1, numItems_ - Height() + 1));
  first_ = std::clamp(first_, std::max(1, choice_ - Height() + 1), std::max(choice_, 1));
}

void PickList::MoveTo(int choice) {
  if (numItems_ == 0) return;
  // Callers may pass a position just past either end, such as choice_ - 1 on item 1; the bar then
  // stays put.
  choice = std::clamp(choice, 1, numItems_);
  const int oldFirst = first_;
  const int oldChoice = choice_;
  choice_ = choice;
  if (choice_ < first_) first_ = choice_;
  // Scrolls no further than needed: at height 10 with first_ 1, moving to item 11 makes first_ 2.
  if (choice_ > first_ + Height() - 1) first_ = choice_ - Height() + 1;
  if (first_ != oldFirst) {
    DrawContents();
  } else if (choice_ != oldChoice) {
    // Only the two lines change; the rest of the page stays as it is.
    DrawItem(oldChoice, false);
    DrawItem(choice_, true);
    SetScrollBarValue(choice_);
  }
}

void PickList::Page(int direction) {
  if (numItems_ == 0) return;
  const int lastFirst = std::max(1, numItems_ - Height() + 1);
  const int first = std::clamp(first_ + direction * Height(), 1, lastFirst);
  const int delta = first - first_;
  if (delta == 0) {
    // Already on the first or last page: the bar goes to its end only when allowed to change rows.
    if ((pickOptions_ & pkAlterPageRow) != 0) MoveTo(direction > 0 ? numItems_ : 1);
    return;
  }
  first_ = first;
  // Page and bar move by the same amount, so the bar keeps its row. With 25 items, height 10,
  // first_ 11 and choice_ 13, paging down stops at first_ 16, a step of 5, and choice_ becomes 18,
  // still on row 3.
  choice_ = std::clamp(choice_ + delta, 1, numItems_);
  DrawContents();
}

void PickList::SetInitialChoice(int choice) {
  if (numItems_ == 0) return;
  // A choice out of range falls back to item 1. Nothing is drawn here; the page moves just enough
  // to hold the choice.
  choice_ = (choice >= 1 && choice <= numItems_) ? choice : 1;
  first_ = std::clamp(first_, std::max(1, choice_ - Height() + 1), choice_);
}

std::string PickList::ShownName(int item) {
  PickItemType type = pkNormal;
  std::string iString;
  ItemString(item, pkDisplay, type, iString);
  // Leading blanks are dropped so that typed letters are matched from the first visible one; an
  // all-blank item gives an empty name.
  const std::size_t start = iString.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : iString.substr(start);
}

void PickList::FindTyped(std::uint8_t ch) {
  const std::optional<int> found =
      search_.Find(ch, Kit().Screen().ClockSource().Now(), choice_, numItems_,
                   [this](int item) { return ShownName(item); });
  if (found) MoveTo(*found);
}

bool PickList::Accept() {
  if (numItems_ == 0) return false;
  // A protected item is shown but cannot be chosen: its type decides.
  PickItemType type = pkNormal;
  std::string iString;
  ItemString(choice_, pkGetType, type, iString);
  return type != pkProtected;
}

// Returns true when the event chooses an item and should end Process; moves and ignored events
// return false.
bool PickList::OnMouse(const CommandEvent& event) {
  const int col = event.mouse.col;
  const int row = event.mouse.row;
  const ScrollHit hit = ScrollBarHit(col, row);
  if (hit.kind != ScrollHit::Kind::None) {
    // Motion with the button held does nothing on the scroll bar; a press there moves the bar
    // without choosing.
    if (event.cmd != ccMouseSel) return false;
    if (hit.kind == ScrollHit::Kind::Up) MoveTo(choice_ - 1);
    if (hit.kind == ScrollHit::Kind::Down) MoveTo(choice_ + 1);
    if (hit.kind == ScrollHit::Kind::Track) MoveTo(static_cast<int>(hit.value));
    return false;
  }
  if (col < X1() || col > X2() || row < Y1() || row > Y2()) return false;
  const int item = first_ + (row - Y1());
  if (item > numItems_) return false;
  // A press on the item already under the bar accepts it, while a press elsewhere just moves the
  // bar there, so choosing another item takes two presses. Motion drags the bar and never accepts.
  if (item == choice_ && event.cmd == ccMouseSel) return Accept();
  MoveTo(item);
  return false;
}

void PickList::Process() {
  if (!IsInitialised() || RawError() != WindowError::None) {
    lastCommand_ = ccError;
    return;
  }
  // Set before drawing, since DrawContents shows the bar for an active list; the exits clear it
  // again.
  active_ = true;
  if (IsActive() && Kit().CurrentWindow() == this) {
    DrawContents();
  } else {
    Draw();
  }
  if (!IsActive()) {
    active_ = false;
    lastCommand_ = ccError;
    return;
  }
  search_.Reset();
  for (;;) {
    const CommandEvent event = Kit().GetCommand(Kit().PickCommands);
    const auto ch = static_cast<std::uint8_t>(event.key & 0xFF);
    // A character the search takes skips the Reset below, so the search carries over to the next
    // one; other events start it afresh.
    if (event.cmd == ccChar && search_.Takes(ch, Kit().Screen().ClockSource().Now())) {
      FindTyped(ch);
      continue;
    }
    search_.Reset();
    switch (event.cmd) {
      case ccUp:
        MoveTo(choice_ - 1);
        break;
      case ccDown:
        MoveTo(choice_ + 1);
        break;
      case ccHome:
        MoveTo(1);
        break;
      case ccEnd:
        MoveTo(numItems_);
        break;
      case ccPageUp:
        Page(-1);
        break;
      case ccPageDn:
        Page(1);
        break;
      case ccSelect:
        // On an empty list or a protected item Enter has no effect and the loop goes on.
        if (!Accept()) break;
        lastCommand_ = ccSelect;
        active_ = false;
        return;
      case ccQuit:
        lastCommand_ = ccQuit;
        active_ = false;
        return;
      case ccMouseSel:
      case ccMouseDown:
        if (OnMouse(event)) {
          lastCommand_ = ccSelect;
          active_ = false;
          return;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace lanrover::win
