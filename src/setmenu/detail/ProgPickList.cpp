/*
 * Gives the list its lines on demand from the set menu, where a request also points mItemPtr at
 * the entry asked for.
 */
#include "setmenu/detail/ProgPickList.h"

#include "setmenu/SetMenu.h"

namespace lanrover::setmenu {

ProgPickListT::ProgPickListT(win::Toolkit& toolkit, SetMenuerType& menuer)
    : win::PickList(toolkit), menuer_(menuer) {}

void ProgPickListT::ItemString(int item, win::PickMode, win::PickItemType&, std::string& iString) {
  iString = menuer_.ItemString(item);
}

}  // namespace lanrover::setmenu
