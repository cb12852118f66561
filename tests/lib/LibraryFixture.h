/*
 * Builds library images in memory for tests and gives them the means to damage or inspect single
 * fields. ChangedLibrary registers the stream types, adds six color sets that differ from the
 * built-in ones and returns the bytes; the offset and word helpers then work on such a string in
 * place.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/ColorSets.h"
#include "config/LoadDiag.h"
#include "platform/crt/ColorSet.h"
#include "platform/lib/DirEntry.h"
#include "platform/lib/LibraryWriter.h"
#include "platform/lib/LoadableColorSet.h"
#include "platform/lib/OpLibrary.h"

namespace lanrover::testsupport {

// Every byte differs from the set given, so a loaded set is told from a kept one.
template <typename Set>
Set Changed(const Set& set) {
  // XOR with a nonzero value alters a byte whatever it held, 0x00 to 0x5A and 0x5A to 0x00, where
  // a fixed value could match one already there.
  auto bytes = crt::ToBytes(set);
  for (auto& b : bytes) {
    b ^= 0x5A;
  }
  return crt::FromBytes<Set>(bytes);
}

// These cover the two kinds of entry that AddColorSets stores: the button set has its own type,
// the other five share one.
inline void RegisterColorTypes(lib::LibraryWriter& writer) {
  writer.RegisterHier(lib::LoadableColorSetStream);
  writer.RegisterHier(config::LoadabledButtonColorSetStream);
}

// The six entries the launcher reads, in its order, holding the given sets.
inline void AddColorSets(lib::LibraryWriter& writer, const config::ColorSets& sets) {
  writer.Add("CSMENU", lib::LoadableColorSet(sets.CSMenu));
  writer.Add("CSSTAT", lib::LoadableColorSet(sets.CSStat));
  writer.Add("CSVIEW", lib::LoadableColorSet(sets.CSView));
  writer.Add("CSWIND", lib::LoadableColorSet(sets.CSWind));
  writer.Add("CSDIAL", lib::LoadableColorSet(sets.CSDial));
  writer.Add("CSDBUT", config::LoadabledButtonColorSet(sets.CSDBut));
}

// The built-in sets with every byte changed.
inline config::ColorSets ChangedSets() {
  const config::ColorSets builtIn;
  config::ColorSets sets;
  sets.CSMenu = Changed(builtIn.CSMenu);
  sets.CSStat = Changed(builtIn.CSStat);
  sets.CSView = Changed(builtIn.CSView);
  sets.CSWind = Changed(builtIn.CSWind);
  sets.CSDial = Changed(builtIn.CSDial);
  sets.CSDBut = Changed(builtIn.CSDBut);
  return sets;
}

// A library holding ChangedSets.
inline std::string ChangedLibrary() {
  lib::LibraryWriter writer;
  RegisterColorTypes(writer);
  AddColorSets(writer, ChangedSets());
  return writer.Bytes();
}

// Offsets into a library image.
inline std::size_t DirRecordAt(std::size_t index) {
  // The index counts from zero, so record 0 starts right after the header.
  return lib::kLibHeaderSize + index * lib::kDirEntrySize;
}
inline constexpr std::size_t kDeSigAt = 4;
inline constexpr std::size_t kDeNameAt = 6;
inline constexpr std::size_t kDeStartAt = 19;
inline constexpr std::size_t kDeFlagsAt = 27;

// Low byte first: 0x1234 is stored as 0x34, 0x12. The string must already reach at + 1, as nothing
// here makes it longer.
inline void PutWord(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void PutLong(std::string& bytes, std::size_t at, std::uint32_t value) {
  PutWord(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint32_t GetLong(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so 78 56 34 12 reads as 0x12345678. The cast to an unsigned byte
  // keeps a negative char from filling the upper bits.
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

}  // namespace lanrover::testsupport
