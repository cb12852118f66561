/*
 * Translates host errno values into DOS error codes and builds the exception that carries such a
 * code. Several errno values share one code, so the host's error cannot be recovered from the
 * result.
 */
#include "platform/dos/DosError.h"

#include <cerrno>

namespace lanrover::dos {

int DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kNoError;
    // A caller looking for a directory has to test ENOENT itself, as the directory scan does, to
    // report kPathNotFound.
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kInsufficientMemory;
    case E2BIG:
      return kInvalidEnvironment;
    case ENOEXEC:
      return kInvalidFormat;
    case EINVAL:
      return kInvalidAccess;
    case ENODEV:
    case ENXIO:
      return kInvalidDrive;
    case EBUSY:
      return kCurrentDirectory;
    case EXDEV:
      return kNotSameDevice;
    case EROFS:
      return kWriteProtected;
    case ESPIPE:
      return kSeekError;
    case EIO:
      return kReadFault;
    case EAGAIN:
      return kLockViolation;
    // A spent quota and a file beyond the size limit count as a full disk, even when the disk has
    // room.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EEXIST:
    case ENOTEMPTY:
      return kFileExists;
    case ENAMETOOLONG:
      return kFilenameTooLong;
    default:
      return kGeneralFailure;
  }
}

RunTimeError::RunTimeError(int code, const std::string& what)
    : std::runtime_error(what), code_(code) {}

}  // namespace lanrover::dos
