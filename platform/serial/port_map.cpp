/*
 * Turns a COM port number into a device path and explains why a port would not open. DeviceForPort
 * tries an environment variable, then a resolver kept in a function-local static and replaced
 * through SetPortResolver, then a fixed ttyS name. ProbePort opens a port to learn its failure,
 * which DescribePortFailure words for a user.
 */
#include "platform/serial/port_map.h"

#include <cstdlib>

#include "platform/serial/serial_port_object.h"

namespace talvero {
namespace {
PortResolver& Resolver() {
  static PortResolver resolver;
  return resolver;
}
}  // namespace

void SetPortResolver(PortResolver resolver) { Resolver() = std::move(resolver); }

// Numbers below 1 give "". An empty variable or resolver answer falls through: port 3 with neither
// set gives /dev/ttyS2, COM counting from 1 and ttyS from 0.
std::string DeviceForPort(int n) {
  if (n < 1) return "";
  std::string key = "COM" + std::to_string(n);
  if (const char* env = std::getenv(("TALVERO_" + key).c_str()); env && *env) return env;
  if (Resolver()) {
    std::string mapped = Resolver()(n);
    if (!mapped.empty()) return mapped;
  }
  return "/dev/ttyS" + std::to_string(n - 1);
}

PortFailure ProbePort(int n) {
  SerialPortObject port;
  port.SetPortNumber(n);
  port.Open();
  // Taken before Close; reason None means the port opened.
  PortFailure result = port.LastFailure();
  port.Close();
  return result;
}

std::string DescribePortFailure(const PortFailure& f) {
  const std::string dev = f.device.empty() ? std::string("the serial port") : f.device;
  switch (f.reason) {
    case PortFailureReason::None:
      return dev + " is open.";
    case PortFailureReason::NotFound:
      return dev + " does not exist.";
    case PortFailureReason::PermissionDenied:
      return "No permission to open " + dev +
             ". Add your user to the dialout group and log in again.";
    case PortFailureReason::Busy:
      return dev + " is in use by another program.";
    case PortFailureReason::NotASerialDevice:
      return dev + " is not a serial port.";
    case PortFailureReason::Other:
      // Other, and any value outside these cases, reaches the generic text with the detail.
      break;
  }
  return "Cannot open " + dev + ": " + f.detail;
}

}  // namespace talvero
