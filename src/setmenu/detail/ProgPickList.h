#pragma once

#include <string>

#include "platform/win/PickList.h"

namespace lanrover::setmenu {

class SetMenuerType;

// The pick list of sets: each line is the set menu's ItemString.
class ProgPickListT : public win::PickList {
 public:
  ProgPickListT(win::Toolkit& toolkit, SetMenuerType& menuer);

  void ItemString(int item, win::PickMode mode, win::PickItemType& itemType,
                  std::string& iString) override;

 private:
  SetMenuerType& menuer_;
};

}  // namespace lanrover::setmenu
