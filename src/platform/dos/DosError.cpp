#include "platform/dos/DosError.h"

#include <cerrno>

namespace lanrover::dos {

int DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kNoError;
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

std::string DosErrorMeaning(int code) {
  switch (code) {
    case kNoError:
      return "no error";
    case kInvalidFunction:
      return "invalid function";
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kInvalidHandle:
      return "invalid handle";
    case kInsufficientMemory:
      return "insufficient memory";
    case kInvalidEnvironment:
      return "invalid environment";
    case kInvalidFormat:
      return "invalid format";
    case kInvalidAccess:
      return "invalid access code";
    case kInvalidData:
      return "invalid data";
    case kInvalidDrive:
      return "invalid drive";
    case kCurrentDirectory:
      return "cannot remove the current directory";
    case kNotSameDevice:
      return "not the same device";
    case kNoMoreFiles:
      return "no more files";
    case kWriteProtected:
      return "write protected";
    case kDriveNotReady:
      return "drive not ready";
    case kSeekError:
      return "seek error";
    case kWriteFault:
      return "write fault";
    case kReadFault:
      return "read fault";
    case kGeneralFailure:
      return "general failure";
    case kSharingViolation:
      return "sharing violation";
    case kLockViolation:
      return "lock violation";
    case kDiskFull:
      return "disk full";
    case kFileExists:
      return "file exists";
    case kInvalidParameter:
      return "invalid parameter";
    case kFilenameTooLong:
      return "file name too long";
    default:
      return "unknown error";
  }
}

RunTimeError::RunTimeError(int code, const std::string& what)
    : std::runtime_error(what), code_(code) {}

}  // namespace lanrover::dos
