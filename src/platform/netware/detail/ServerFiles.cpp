#include "platform/netware/detail/ServerFiles.h"

#include <sys/stat.h>

namespace lanrover::netware::detail {

mode_t ServerBits(const ServerConfig& server) {
  struct stat info {};
  if (::stat(server.bindery.c_str(), &info) != 0) return 0600;
  return (info.st_mode & 0660) | 0600;
}

// The lock file holds nothing, but every writer must open it for writing to lock it: whoever
// may read the server's files may write it. In a folder its group may write, that group could
// replace the file anyway, so it is the group's to write from the start (a lock made while the
// bindery was still one user's keeps working once the bindery is given to the folder's group).
mode_t LockBits(const ServerConfig& server) {
  mode_t bits = ServerBits(server);
  if ((bits & 0040) != 0) bits |= 0020;
  struct stat folder {};
  if (::stat(server.LockFile().parent_path().c_str(), &folder) == 0 && (folder.st_mode & 0020) != 0)
    bits |= 0060;
  return bits;
}

void TakeServerLock(std::optional<FileLock>& lock, const ServerConfig& server) {
  lock.emplace(server.LockFile(), LockBits(server), server.lockWait,
               FileLock::Lobby::kWhereAServerKeepsTheLocks);
}

}  // namespace lanrover::netware::detail
