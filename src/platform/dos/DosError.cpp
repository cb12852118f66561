#include "platform/dos/DosError.h"

#include <cerrno>
#include <ostream>

namespace lanrover::dos {

DosError DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return DosError::None;
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
    case ELOOP:
      return DosError::PathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return DosError::AccessDenied;
    case EBADF:
      return DosError::InvalidHandle;
    case ENOMEM:
      return DosError::InsufficientMemory;
    case E2BIG:
      return DosError::InvalidEnvironment;
    case ENOEXEC:
      return DosError::InvalidFormat;
    case EINVAL:
      return DosError::InvalidAccess;
    case ENODEV:
    case ENXIO:
      return DosError::InvalidDrive;
    case EBUSY:
      return DosError::CurrentDirectory;
    case EXDEV:
      return DosError::NotSameDevice;
    case EROFS:
      return DosError::WriteProtected;
    case ESPIPE:
      return DosError::SeekError;
    case EIO:
      return DosError::ReadFault;
    case EAGAIN:
      return DosError::LockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::DiskFull;
    case EEXIST:
    case ENOTEMPTY:
      return DosError::FileExists;
    case ENAMETOOLONG:
      return DosError::FilenameTooLong;
    default:
      return DosError::GeneralFailure;
  }
}

std::string DosErrorMeaning(DosError error) {
  switch (error) {
    case DosError::None:
      return "no error";
    case DosError::InvalidFunction:
      return "invalid function";
    case DosError::FileNotFound:
      return "file not found";
    case DosError::PathNotFound:
      return "path not found";
    case DosError::TooManyOpenFiles:
      return "too many open files";
    case DosError::AccessDenied:
      return "access denied";
    case DosError::InvalidHandle:
      return "invalid handle";
    case DosError::InsufficientMemory:
      return "insufficient memory";
    case DosError::InvalidEnvironment:
      return "invalid environment";
    case DosError::InvalidFormat:
      return "invalid format";
    case DosError::InvalidAccess:
      return "invalid access code";
    case DosError::InvalidData:
      return "invalid data";
    case DosError::InvalidDrive:
      return "invalid drive";
    case DosError::CurrentDirectory:
      return "cannot remove the current directory";
    case DosError::NotSameDevice:
      return "not the same device";
    case DosError::NoMoreFiles:
      return "no more files";
    case DosError::WriteProtected:
      return "write protected";
    case DosError::DriveNotReady:
      return "drive not ready";
    case DosError::SeekError:
      return "seek error";
    case DosError::WriteFault:
      return "write fault";
    case DosError::ReadFault:
      return "read fault";
    case DosError::GeneralFailure:
      return "general failure";
    case DosError::SharingViolation:
      return "sharing violation";
    case DosError::LockViolation:
      return "lock violation";
    case DosError::DiskFull:
      return "disk full";
    case DosError::FileExists:
      return "file exists";
    case DosError::InvalidParameter:
      return "invalid parameter";
    case DosError::FilenameTooLong:
      return "file name too long";
    default:
      return "unknown error";
  }
}

RunTimeError::RunTimeError(DosError code, const std::string& what)
    : std::runtime_error(what), code_(code) {}

std::ostream& operator<<(std::ostream& out, DosError error) {
  return out << Code(error) << " (" << DosErrorMeaning(error) << ")";
}

}  // namespace lanrover::dos
