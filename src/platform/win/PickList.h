#pragma once

#include <cstdint>
#include <string>

#include "platform/win/Commands.h"
#include "platform/win/TypedSearch.h"
#include "platform/win/Window.h"

namespace lanrover::win {

// Pick list options.
inline constexpr std::uint32_t pkAlterPageRow = 4;  // PgUp/PgDn on the first/last page move the bar
inline constexpr std::uint32_t pkDrawActive = 16;   // the bar is shown from the first Draw on

// One column of items, top to bottom.
enum PickOrientation : std::uint8_t { PickVertical };
// One item is chosen and the list ends.
enum PickCommandHandler : std::uint8_t { SingleChoice };

// Why ItemString is asked.
enum PickMode : std::uint8_t { pkDisplay, pkGetType };
// A protected item is shown but cannot be chosen.
enum PickItemType : std::uint8_t { pkNormal, pkProtected };

// A vertical list of items in a framed window with a highlight bar. The items' text comes from
// the virtual ItemString; Process runs the keys and the mouse until Enter (ccSelect), Esc
// (ccQuit) or a press on the bar (ccSelect). Lines are drawn in the Text pair, the bar in
// SelItem, protected items in ProItem.
// Keys: Up, Down, Home, End, PgUp, PgDn, Enter, Esc, Ctrl+Break; a letter or digit moves the bar
// to the next item whose text (leading blanks aside) starts with it (see TypedSearch). Mouse: a
// left press on a line
// moves the bar there, a press on the bar selects, presses on the scroll bar scroll (the arrows
// by one item, the track to the place pressed), the right button quits.
class PickList : public StackWindow {
 public:
  explicit PickList(Toolkit& toolkit);

  // Builds the window on the interior x1..x2 x y1..y2 for `numItems` items of `itemWidth`
  // columns. False (with a RawError()) when the window does not fit or the widths are bad.
  bool InitAbstractDeluxe(int x1, int y1, int x2, int y2, const crt::ColorSet& colors,
                          std::uint32_t winOptions, int itemWidth, int numItems,
                          PickOrientation orientation, PickCommandHandler handler,
                          std::uint32_t pickOptions);

  // Draws the list when it is not shown, then runs it until a command ends it.
  void Process();
  Command GetLastCommand() const { return lastCommand_; }
  // The current choice, 1-based.
  int GetLastChoice() const { return choice_; }
  // Puts the bar on `choice` (held to the items) before Process, scrolling only as far as it
  // takes to show it; the first item when the list has no such item.
  void SetInitialChoice(int choice);
  // The item on the first visible line.
  int FirstItem() const { return first_; }

  // Text of item `item` (1-based); `itemType` comes in as pkNormal and may be changed.
  virtual void ItemString(int item, PickMode mode, PickItemType& itemType,
                          std::string& iString) = 0;

 protected:
  void DrawContents() override;
  // A new width keeps the item width's distance from it; the bar stays on its item, shown.
  void Relaid() override;

 private:
  void DrawItem(int item, bool bar);
  void MoveTo(int choice);
  void Page(int direction);
  bool Accept();
  // The text of an item as the user reads it: without the blanks in front.
  std::string ShownName(int item);
  void FindTyped(std::uint8_t ch);
  // True when the press chose the item under the bar.
  bool OnMouse(const CommandEvent& event);

  int itemWidth_ = 1;
  int itemGap_ = 0;  // the window's width less the item width
  int numItems_ = 0;
  std::uint32_t pickOptions_ = 0;
  int choice_ = 1;
  int first_ = 1;
  bool active_ = false;
  Command lastCommand_ = ccNone;
  TypedSearch search_;
};

}  // namespace lanrover::win
