#include "platform/ui/qt/print_service.h"

#include <QPrinterInfo>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace talvero {
namespace {

// True when something listens on the local socket at path.
bool Listens(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return up;
}

class SystemPrintService : public PrintService {
 public:
  State Now() const override {
    // A printer listed is proof enough; with none, only a local service's
    // socket tells whether it runs. A server on another host cannot be told.
    if (!Printers().isEmpty()) return State::Running;
    const char* server = std::getenv("CUPS_SERVER");
    if (server && *server && server[0] != '/') return State::Unknown;
    return Listens(server && *server ? server : "/run/cups/cups.sock") ? State::Running : State::NotRunning;
  }
  QStringList Printers() const override { return QPrinterInfo::availablePrinterNames(); }
};

const PrintService* g_service = nullptr;

}  // namespace

const PrintService& ThePrintService() {
  static const SystemPrintService system;
  return g_service ? *g_service : system;
}

void SetPrintService(const PrintService* service) { g_service = service; }

}  // namespace talvero
