/*
 * Reads and writes the dialog button colours as a fixed run of bytes on a stream. The registration
 * hands the stream both directions under one type number and version, so it can store and rebuild
 * such an object knowing only its base class.
 */
#include "config/LoadDiag.h"

#include <array>
#include <typeindex>

#include "platform/lib/IdStream.h"

namespace lanrover::config {

std::unique_ptr<LoadabledButtonColorSet> LoadabledButtonColorSet::Load(lib::IdStream& S) {
  std::array<std::uint8_t, crt::DialogColorSet::kBytes> bytes{};
  S.Read(bytes.data(), bytes.size());
  // A failed read must not hand on a set that is still partly zero.
  if (S.PeekStatus() != lib::StreamStatus::Ok) {
    return nullptr;
  }
  return std::make_unique<LoadabledButtonColorSet>(crt::FromBytes<crt::DialogColorSet>(bytes));
}

void LoadabledButtonColorSet::Store(lib::IdStream& S) const {
  const auto bytes = crt::ToBytes(LDColors);
  S.Write(bytes.data(), bytes.size());
}

void LoadabledButtonColorSetStream(lib::IdStream& SPtr) {
  SPtr.RegisterType(
      otLoadabledButtonColorSet, veLoadabledButtonColorSet,
      std::type_index(typeid(LoadabledButtonColorSet)),
      [](lib::IdStream& s, const lib::Root& object) {
        static_cast<const LoadabledButtonColorSet&>(object).Store(s);
      },
      [](lib::IdStream& s) -> std::unique_ptr<lib::Root> {
        return LoadabledButtonColorSet::Load(s);
      });
}

}  // namespace lanrover::config
