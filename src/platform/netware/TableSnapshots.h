#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/netware/ConnectionTable.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"

namespace lanrover::netware {

// The servers' connection tables as this process last read or wrote them, each with the stamp
// of that version: a table whose file is still that version is not read again. Only for what is
// read outside the server's lock; under the lock the table is always read afresh (a file
// replaced twice within one tick of its clock, at the same size and on a reused inode, keeps
// its stamp).
class TableSnapshots {
 public:
  // The table as its file holds it now; empty when there is none. Throws NetFileError.
  ConnectionTable Read(const ServerConfig& server);
  // The version the caller read or wrote under the lock, with its stamp.
  void Saw(const ServerConfig& server, const ConnectionTable& table,
           std::optional<FileStamp> stamp);

 private:
  struct Snapshot {
    std::optional<FileStamp> stamp;  // none: there was no file
    ConnectionTable table;
  };
  std::map<std::filesystem::path, Snapshot> tables_;
};

// The table read afresh; stamp (when given) gets its version's stamp, none when there is no
// file, and text the file's text (an empty table's when there is none). Throws NetFileError.
ConnectionTable ReadConnectionTable(const ServerConfig& server,
                                    std::optional<FileStamp>* stamp = nullptr,
                                    std::string* text = nullptr);

}  // namespace lanrover::netware
