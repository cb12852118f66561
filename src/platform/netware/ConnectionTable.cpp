#include "platform/netware/ConnectionTable.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/netware/Records.h"

namespace lanrover::netware {

namespace {

constexpr std::string_view kKind = "CONNECTIONS";

}  // namespace

int ConnectionTable::LowestFree(int connections) const {
  int wanted = 1;
  for (const ConnectionSlot& slot : slots) {
    // A gap is found: with slots 1, 2 and 4 wanted stops at 3. The result is then 3 for a limit of
    // 3 or more and 0 for a limit of 2.
    if (slot.number > wanted) break;
    if (slot.number == wanted) ++wanted;
  }
  return wanted <= connections ? wanted : 0;
}

ConnectionSlot* ConnectionTable::Find(int number) {
  // Casting const away is sound because this overload runs on a non-const table.
  return const_cast<ConnectionSlot*>(std::as_const(*this).Find(number));
}

const ConnectionSlot* ConnectionTable::Find(int number) const {
  const auto it = std::find_if(slots.begin(), slots.end(),
                               [&](const ConnectionSlot& slot) { return slot.number == number; });
  return it == slots.end() ? nullptr : &*it;
}

int ConnectionTable::Taken(int connections) const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [&](const ConnectionSlot& s) {
    // Slots above the limit are left out, as they may remain from a time when the limit was
    // higher.
    return s.number <= connections;
  }));
}

ConnectionTable ParseConnectionTable(std::string_view text, const std::filesystem::path& file) {
  ConnectionTable table;
  RecordReader reader(text, kKind, file);
  std::vector<std::string> fields;
  while (reader.Next(fields)) {
    // The shorter records are those of a table written before slots told their use.
    if (fields.size() != 6 && fields.size() != 9) reader.Fail("a slot needs 6 or 9 fields");
    ConnectionSlot slot;
    slot.number = static_cast<int>(NumberField(reader, fields[0], 1, 1000));
    if (!table.slots.empty() && table.slots.back().number >= slot.number)
      reader.Fail("the slots are not in ascending order");
    slot.holder.host = fields[1];
    slot.holder.uid =
        static_cast<uid_t>(NumberField(reader, fields[2], 0, std::numeric_limits<uid_t>::max()));
    slot.holder.station = fields[3];
    slot.user = fields[4];
    slot.loginTime = NumberField(reader, fields[5], 0, std::numeric_limits<std::int64_t>::max());
    if (fields.size() == 9) {
      slot.boot = fields[6];
      if (fields[7] != "LAUNCHER" && fields[7] != "USER") reader.Fail("LAUNCHER or USER expected");
      slot.byLauncher = fields[7] == "LAUNCHER";
      slot.users = ParseProcessIds(fields[8]);
      if (!slot.users.empty() && slot.users.back().pid == 0)
        reader.Fail("a user of a slot must be a process id and its start");
    }
    table.slots.push_back(std::move(slot));
  }
  return table;
}

std::string FormatConnectionTable(const ConnectionTable& table) {
  RecordWriter writer(kKind);
  for (const ConnectionSlot& slot : table.slots) {
    writer.Add({std::to_string(slot.number), slot.holder.host, std::to_string(slot.holder.uid),
                slot.holder.station, slot.user, std::to_string(slot.loginTime), slot.boot,
                slot.byLauncher ? "LAUNCHER" : "USER", FormatProcessIds(slot.users)});
  }
  return writer.Finish();
}

}  // namespace lanrover::netware
