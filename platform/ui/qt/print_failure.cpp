/*
 * Turns a print that cannot start into a sentence the user can act on. PrinterFailure asks the
 * PrintService whether it runs and knows the printer. FileUnwritableReason probes the target file,
 * or when it is missing, its folder, with POSIX calls. PrintFileFailure wraps that reason, or a
 * generic one, into the full message.
 */
#include "platform/ui/qt/print_failure.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_reason.h"

namespace talvero {
namespace {

constexpr const char* kToFile = "Start it, or print into a file: choose \"Print to File (PDF)\" with File -> Print Setup...";

}  // namespace

std::string PrinterFailure(const QString& printer, const PrintService& service) {
  const std::string on = printer.isEmpty() ? "Unable to print" : "Unable to print on " + printer.toStdString();
  switch (service.Now()) {
    case PrintService::State::NotRunning:
      return on + ": the print service is not running. " + kToFile;
    case PrintService::State::Running:
      // The service runs, but the named printer is not among the printers it offers.
      if (!printer.isEmpty() && !service.Printers().contains(printer))
        return on + ": the print service has no such printer (any more). Choose one with File -> Print Setup...";
      break;
    case PrintService::State::Unknown: break;
  }
  // Unknown, or a known printer on a running service: nothing found, unless no printer was chosen
  // at all.
  return printer.isEmpty() ? kNoPrinterText : "";
}

std::string FileUnwritableReason(const QString& file) {
  const std::string path = QFileInfo(file).absoluteFilePath().toStdString();
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    // An existing path that is not a regular file is reported by its kind.
    if (!S_ISREG(st.st_mode)) return NotAFileText(st.st_mode);
    // Opened without creating or cutting it, to learn what a write meets.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The open's errno becomes the reason.
    if (fd < 0) return "the file cannot be written: " + FileErrorText(errno);
    ::close(fd);
    return "";
  }
  // The file does not exist yet, so whether it can be created depends on its folder.
  const std::string folder = QFileInfo(file).absolutePath().toStdString();
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "the folder " + folder + " does not exist";
    return "the folder " + folder + " cannot be reached: " + FileErrorText(errno);
  }
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  // Creating a file needs both write and search permission on the folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder + " does not allow new files: " + FileErrorText(errno);
  return "";
}

std::string PrintFileFailure(const QString& file) {
  const std::string why = FileUnwritableReason(file);
  // With no reason found, the message says only that the job could not start.
  return "Unable to print into " + QFileInfo(file).absoluteFilePath().toStdString() + ": " +
         (why.empty() ? "the print job could not start" : why) + ".";
}

}  // namespace talvero
