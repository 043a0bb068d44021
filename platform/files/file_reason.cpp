/*
 * Turns an errno value or a file's stat mode into a lower-case phrase that reads in the middle of
 * a sentence. FileErrorText gives fixed wording for the errors it knows and otherwise the number
 * with strerror's text. FileKindText names what a mode is when it is not a regular file, and
 * NotAFileText builds a whole clause on it. None of them keeps state.
 */
#include "platform/files/file_reason.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace talvero {

std::string FileErrorText(int err) {
  // The system's own texts ("Read-only file system") stand mid-sentence in
  // a box; these are ours, in the same place.
  switch (err) {
    case 0: return "the system gave no reason";
    case EACCES:
    case EPERM: return "permission is denied";
    case ENOENT: return "there is no such file or folder";
    case EIO: return "the disk reported a read or write error";
    case EROFS: return "the file system is read-only";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file would grow past the size the system allows";
    case EISDIR: return "it is a folder";
    case ENOTDIR: return "a part of its path is not a folder";
    case ENAMETOOLONG: return "its name is too long";
    case ELOOP: return "its path has too many symbolic links";
    case EEXIST: return "it exists already";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case ENOMEM: return "there is not enough memory";
    case EBUSY:
    case ETXTBSY: return "it is in use";
    case EXDEV: return "it is on another file system";
    case EAGAIN: return "it is busy for now";
    case EINTR: return "it was interrupted";
    case EBADF: return "it is not open";
    case ENXIO:
    case ENODEV: return "its device is not there";
    case ETIMEDOUT: return "the network did not answer in time";
    case ESTALE: return "the network file system lost track of it";
    default: break;
  }
  // Any other error still gets a reason the user can quote.
  const std::string text = std::strerror(err);
  // rfind at position 0 tests for a prefix. The C library's text for a number it doesn't know
  // starts "Unknown error" and only repeats the number, so 99999 gives just "the system gave error
  // 99999".
  if (text.rfind("Unknown error", 0) == 0) return "the system gave error " + std::to_string(err);
  return "the system gave error " + std::to_string(err) + " (" + text + ")";
}

std::string FileKindText(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (fifo)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotAFileText(mode_t mode) {
  const std::string kind = FileKindText(mode);
  if (kind.empty()) return "";
  // A folder reads "it is a folder", and the fallback reads "it is not a regular file". Every
  // other kind starts with "a ", so a pipe becomes "it is a pipe (fifo), not a file".
  if (S_ISDIR(mode) || !kind.starts_with("a ")) return "it is " + kind;
  return "it is " + kind + ", not a file";
}

}  // namespace talvero
