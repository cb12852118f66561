#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/crt/Cell.h"

namespace lanrover::crt {

// 31 colour/mono attribute pairs, stored exactly as the 62 bytes of the colour library.
struct ColorSet {
  Attr TextColor, TextMono, CtrlColor, CtrlMono, FrameColor, FrameMono, HeaderColor, HeaderMono,
      ShadowColor, ShadowMono, HighlightColor, HighlightMono, PromptColor, PromptMono,
      SelPromptColor, SelPromptMono, ProPromptColor, ProPromptMono, FieldColor, FieldMono,
      SelFieldColor, SelFieldMono, ProFieldColor, ProFieldMono, ScrollBarColor, ScrollBarMono,
      SliderColor, SliderMono, HotSpotColor, HotSpotMono, BlockColor, BlockMono, MarkerColor,
      MarkerMono, DelimColor, DelimMono, SelDelimColor, SelDelimMono, ProDelimColor, ProDelimMono,
      SelItemColor, SelItemMono, ProItemColor, ProItemMono, HighItemColor, HighItemMono,
      AltItemColor, AltItemMono, AltSelItemColor, AltSelItemMono, FlexAHelpColor, FlexAHelpMono,
      FlexBHelpColor, FlexBHelpMono, FlexCHelpColor, FlexCHelpMono, UnselXrefColor, UnselXrefMono,
      SelXrefColor, SelXrefMono, MouseColor, MouseMono;

  static constexpr std::size_t kPairs = 31;
  static constexpr std::size_t kBytes = 62;
  // Pair names in field order ("Text" for TextColor/TextMono, ...).
  static constexpr std::array<std::string_view, kPairs> kPairNames = {
      "Text",      "Ctrl",      "Frame",   "Header",     "Shadow",    "Highlight", "Prompt",
      "SelPrompt", "ProPrompt", "Field",   "SelField",   "ProField",  "ScrollBar", "Slider",
      "HotSpot",   "Block",     "Marker",  "Delim",      "SelDelim",  "ProDelim",  "SelItem",
      "ProItem",   "HighItem",  "AltItem", "AltSelItem", "FlexAHelp", "FlexBHelp", "FlexCHelp",
      "UnselXref", "SelXref",   "Mouse"};

  friend bool operator==(const ColorSet&, const ColorSet&) = default;
};

// 11 colour/mono pairs of dialog buttons and clusters: the 22 bytes of the colour library.
struct DialogColorSet {
  Attr HiPromptColor, HiPromptMono, ButtonColor, ButtonMono, DefButtonColor, DefButtonMono,
      HiButtonColor, HiButtonMono, SelButtonColor, SelButtonMono, ProButtonColor, ProButtonMono,
      BtnShadowColor, BtnShadowMono, ClusterColor, ClusterMono, ProClusterColor, ProClusterMono,
      HiClusterColor, HiClusterMono, SelClusterColor, SelClusterMono;

  static constexpr std::size_t kPairs = 11;
  static constexpr std::size_t kBytes = 22;
  static constexpr std::array<std::string_view, kPairs> kPairNames = {
      "HiPrompt",  "Button",  "DefButton",  "HiButton",  "SelButton", "ProButton",
      "BtnShadow", "Cluster", "ProCluster", "HiCluster", "SelCluster"};

  friend bool operator==(const DialogColorSet&, const DialogColorSet&) = default;
};

// A field added without raising kBytes, or padding between fields, stops the build here; otherwise
// the copies below would cut or overrun the record.
static_assert(sizeof(ColorSet) == ColorSet::kBytes);
static_assert(sizeof(DialogColorSet) == DialogColorSet::kBytes);

// The byte image of a colour record, in field order (colour then mono of each pair).
template <typename Set>
std::array<std::uint8_t, Set::kBytes> ToBytes(const Set& set) {
  std::array<std::uint8_t, Set::kBytes> bytes{};
  std::memcpy(bytes.data(), &set, Set::kBytes);
  return bytes;
}

// The type cannot be deduced from Set::kBytes, so callers name it, as in
// FromBytes<ColorSet>(bytes). Every byte value is a valid Attr, so nothing is checked.
template <typename Set>
Set FromBytes(const std::array<std::uint8_t, Set::kBytes>& bytes) {
  Set set{};
  std::memcpy(&set, bytes.data(), Set::kBytes);
  return set;
}

}  // namespace lanrover::crt
