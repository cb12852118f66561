#include "platform/lib/LoadableColorSet.h"

#include <array>
#include <typeindex>

#include "platform/lib/IdStream.h"

namespace lanrover::lib {

std::unique_ptr<LoadableColorSet> LoadableColorSet::Load(IdStream& S) {
  std::array<std::uint8_t, crt::ColorSet::kBytes> bytes{};
  S.Read(bytes.data(), bytes.size());
  if (S.PeekStatus() != StreamStatus::Ok) {
    return nullptr;
  }
  return std::make_unique<LoadableColorSet>(crt::FromBytes<crt::ColorSet>(bytes));
}

void LoadableColorSet::Store(IdStream& S) const {
  const auto bytes = crt::ToBytes(lcsColors);
  S.Write(bytes.data(), bytes.size());
}

void LoadableColorSetStream(IdStream& SPtr) {
  SPtr.RegisterType(
      otLoadableColorSet, veLoadableColorSet, std::type_index(typeid(LoadableColorSet)),
      [](IdStream& s, const Root& object) {
        static_cast<const LoadableColorSet&>(object).Store(s);
      },
      [](IdStream& s) -> std::unique_ptr<Root> { return LoadableColorSet::Load(s); });
}

}  // namespace lanrover::lib
