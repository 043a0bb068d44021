#pragma once
// The system's print service (the spooler), as far as a print needs to know
// it before it starts: whether it runs and which printers it offers. Tests
// install one that fails.
#include <QStringList>

namespace talvero {

class PrintService {
 public:
  enum class State { Running, NotRunning, Unknown };
  virtual ~PrintService() = default;
  virtual State Now() const = 0;
  virtual QStringList Printers() const = 0;
};

// The system's service unless a test installs another.
const PrintService& ThePrintService();
void SetPrintService(const PrintService* service);  // nullptr restores the system's

}  // namespace talvero
