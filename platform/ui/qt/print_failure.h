#pragma once
// Why a print cannot start, in words the user can act on: no printer, the
// print service not running, a file or folder that cannot be written.
#include <QString>
#include <string>

#include "platform/ui/qt/print_service.h"

namespace talvero {

// What the user is told when there is nothing to print on.
inline constexpr const char* kNoPrinterText =
    "Unable to print: no printer is set up. Choose one with File -> Print Setup...";

// Why printer (empty: none chosen) cannot take a job now; empty when it can,
// as far as the service tells.
std::string PrinterFailure(const QString& printer, const PrintService& service);

// Why a print into file did not start: its folder or the file itself.
std::string PrintFileFailure(const QString& file);

// Why the file cannot be written, empty when nothing stops it: "the folder
// /x does not exist", "it is a folder", ...
std::string FileUnwritableReason(const QString& file);

}  // namespace talvero
