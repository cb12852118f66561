#pragma once

#include <sys/types.h>

#include <optional>

#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"

namespace lanrover::netware::detail {

// Files made beside a server's bindery take its bits, so a group that shares the bindery
// shares them too; never wider than that group, whatever the bindery's own bits say.
mode_t ServerBits(const ServerConfig& server);
// The bits of the server's lock file (and of the files locked as it is).
mode_t LockBits(const ServerConfig& server);
// Takes the server's lock into lock, waited for as long as the server's setting allows.
void TakeServerLock(std::optional<FileLock>& lock, const ServerConfig& server);

}  // namespace lanrover::netware::detail
