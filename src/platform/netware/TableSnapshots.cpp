/*
 * Loads servers' connection tables and remembers the latest version of each under its file's path.
 * A lookup compares the file's present stamp with the remembered one and parses the file again
 * only when they differ; a caller that already holds a version can store it directly.
 */
#include "platform/netware/TableSnapshots.h"

namespace lanrover::netware {

ConnectionTable ReadConnectionTable(const ServerConfig& server, std::optional<FileStamp>* stamp,
                                    std::string* text) {
  const std::filesystem::path file = server.ConnectionTable();
  ConnectionTable table;
  FileStamp read;
  const bool exists = ReadNetRecords(
      file,
      [&](const std::string& records) {
        // Runs once for each attempt when a read is repeated, so table and text are assigned
        // whole, never added to.
        table = ParseConnectionTable(records, file);
        if (text != nullptr) *text = records;
      },
      &read);
  if (stamp != nullptr) *stamp = exists ? std::optional<FileStamp>(read) : std::nullopt;
  if (!exists && text != nullptr) *text = FormatConnectionTable(table);
  return table;
}

ConnectionTable TableSnapshots::Read(const ServerConfig& server) {
  const std::filesystem::path file = server.ConnectionTable();
  // A missing file has no stamp, and two absent stamps compare equal, so a remembered empty table
  // is served while the file stays missing.
  if (const auto it = tables_.find(file); it != tables_.end() && StampOf(file) == it->second.stamp)
    return it->second.table;
  // The stamp comes from the read itself, not from the look above, so it belongs to the version
  // parsed even if the file was replaced in between.
  std::optional<FileStamp> stamp;
  ConnectionTable table = ReadConnectionTable(server, &stamp);
  tables_[file] = {stamp, table};
  return table;
}

void TableSnapshots::Saw(const ServerConfig& server, const ConnectionTable& table,
                         std::optional<FileStamp> stamp) {
  tables_[server.ConnectionTable()] = {stamp, table};
}

}  // namespace lanrover::netware
