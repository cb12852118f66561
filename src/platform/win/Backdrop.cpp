/*
 * Adds this object's paint routine on top of the toolkit's layers at construction and erases it by
 * owner address at destruction, so the toolkit must outlive it.
 */
#include "platform/win/Backdrop.h"

#include <algorithm>
#include <utility>

#include "platform/win/Toolkit.h"

namespace lanrover::win {

Backdrop::Backdrop(Toolkit& toolkit, std::function<void()> paint) : toolkit_(toolkit) {
  toolkit_.backdrops_.push_back({this, std::move(paint)});
}

Backdrop::~Backdrop() {
  auto& layers = toolkit_.backdrops_;
  layers.erase(std::remove_if(layers.begin(), layers.end(),
                              [this](const auto& layer) { return layer.owner == this; }),
               layers.end());
}

}  // namespace lanrover::win
