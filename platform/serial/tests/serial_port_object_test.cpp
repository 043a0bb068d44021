/*
 * Tests SerialPortObject against a pseudo-terminal whose master end stands in for the drives.
 * Tests reach the port either by COM number, mapping that number to the terminal's path through an
 * environment variable, or by path through OpenDevice. They check that every byte value passes
 * unchanged both ways, that reads wait out their timeouts, that a second open of a held line is
 * refused, and that failed opens report a reason and a sentence. The PortMap tests check which
 * source DeviceForPort and ProbePort use for a device. EnvVar puts each variable back when it goes
 * out of scope, and the resolver test resets the global resolver at its end.
 */
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/serial/port_map.h"
#include "platform/serial/serial_port_object.h"

namespace talvero {
namespace {

// The far end of a pseudo-terminal, standing in for the drives.
class Pty {
 public:
  // If posix_openpt, grantpt or unlockpt fails, path_ stays empty, which tests check through
  // path(). Raw mode on the master keeps its line discipline from altering bytes the test sends or
  // expects.
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) path_ = ptsname(master_);
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
  }
  const std::string& path() const { return path_; }
  // Sends the bytes in one write and fails the test on a short write.
  void Send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Reads until n bytes have come or 2 seconds pass in silence. It never asks for more than
  // remain, so later bytes stay queued for the next Receive.
  std::string Receive(size_t n) {
    std::string out;
    while (out.size() < n) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      char buf[512];
      ssize_t got = read(master_, buf, std::min(sizeof buf, n - out.size()));
      if (got <= 0) break;
      out.append(buf, size_t(got));
    }
    return out;
  }

 private:
  int master_ = -1;
  std::string path_;
};

// Sets a variable for its lifetime, then puts back what was there.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    // Remembers whether the variable existed, so the destructor can unset it rather than set it to
    // an empty string.
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The values 0..255 in order, including CR, XON/XOFF and signal characters that a cooked terminal
// would change or drop.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(char(i));
  return s;
}

TEST(SerialPortObject, CarriesEveryByteValueBothWaysOverAPseudoTerminal) {
  Pty pty;
  ASSERT_FALSE(pty.path().empty());
  // DeviceForPort looks at the environment first, so COM7 opens the pseudo-terminal.
  EnvVar map("TALVERO_COM7", pty.path());
  SerialPortObject port;
  port.SetPortNumber(7);
  port.SetSpeed(19200);
  port.SetDataBits(8);
  ASSERT_GT(port.Open(), 0);
  EXPECT_TRUE(port.LastFailure().ok());
  EXPECT_EQ(port.Device(), pty.path());

  // Raw mode: no translation of CR, no flow-control or signal characters eaten.
  port.WriteString(AllBytes());
  EXPECT_EQ(pty.Receive(256), AllBytes());
  port.WriteByte(0x5B);
  EXPECT_EQ(pty.Receive(1), "[");

  pty.Send(AllBytes());
  std::string got;
  for (int i = 0; i < 256; ++i) {
    // Each byte gets its own 1000 ms wait; the failure message names the index that timed out.
    int b = port.ReadByte(1000);
    ASSERT_GE(b, 0) << "byte " << i;
    got.push_back(char(b));
  }
  EXPECT_EQ(got, AllBytes());
}

TEST(SerialPortObject, ReadsTimeOutAfterTheirWaitAndStringsReturnWhatCame) {
  Pty pty;
  SerialPortObject port;
  // OpenDevice skips the COM-number mapping and opens the path directly.
  ASSERT_GT(port.OpenDevice(pty.path()), 0);
  using clock = std::chrono::steady_clock;

  auto t0 = clock::now();
  // With nothing sent, the read must wait the whole 150 ms; the 2000 ms bound catches a read that
  // hangs.
  EXPECT_LT(port.ReadByte(150), 0);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - t0).count();
  EXPECT_GE(waited, 150);
  EXPECT_LT(waited, 2000);

  pty.Send("AT\rOK");
  t0 = clock::now();
  // ReadString keeps reading until maxLen or its deadline. With 5 bytes and a limit of 128, it
  // returns them only after the 100 ms deadline passes.
  EXPECT_EQ(port.ReadString(128, 100), "AT\rOK");
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - t0).count(), 100);
  pty.Send("abcdef");
  // maxLen 4 stops after "abcd". "ef" stays in the port's buffer, so the next ReadByte returns 'e'
  // without waiting.
  EXPECT_EQ(port.ReadString(4, 1000), "abcd");
  EXPECT_EQ(port.ReadByte(100), 'e');
}

TEST(SerialPortObject, ASecondOpenOfTheSameLineIsRefusedAsBusyUntilTheFirstCloses) {
  Pty pty;
  SerialPortObject first, second;
  ASSERT_GT(first.OpenDevice(pty.path()), 0);
  // The first port holds the terminal's exclusive mode and a flock on it. Either refuses the
  // second open, and both refusals map to Busy.
  EXPECT_LT(second.OpenDevice(pty.path()), 0);
  EXPECT_EQ(second.LastFailure().reason, PortFailureReason::Busy);
  EXPECT_NE(DescribePortFailure(second.LastFailure()).find("in use by another program"), std::string::npos);
  first.Close();
  // Close cleared exclusive mode and dropped the lock, so the same object now opens the line, and
  // a good open resets LastFailure.
  EXPECT_GT(second.OpenDevice(pty.path()), 0);
  EXPECT_TRUE(second.LastFailure().ok());
}

TEST(SerialPortObject, FailedOpensSayWhy) {
  char dir[] = "/tmp/talvero_serial_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string plain = std::string(dir) + "/plain";
  FILE* f = fopen(plain.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);

  SerialPortObject port;
  // The path lies inside a fresh folder and does not exist, so open fails with ENOENT. The failure
  // names the path that was tried.
  EnvVar missing("TALVERO_COM8", std::string(dir) + "/nothing-here");
  port.SetPortNumber(8);
  EXPECT_LT(port.Open(), 0);
  EXPECT_EQ(port.LastFailure().reason, PortFailureReason::NotFound);
  EXPECT_EQ(port.LastFailure().device, std::string(dir) + "/nothing-here");
  EXPECT_FALSE(port.IsOpen());

  // A regular file opens, but isatty rejects it.
  EXPECT_LT(port.OpenDevice(plain), 0);
  EXPECT_EQ(port.LastFailure().reason, PortFailureReason::NotASerialDevice);

  if (geteuid() != 0) {  // the superuser opens anything
    // With mode 0, open fails with EACCES, and the description points the user to the dialout
    // group.
    chmod(plain.c_str(), 0);
    EXPECT_LT(port.OpenDevice(plain), 0);
    EXPECT_EQ(port.LastFailure().reason, PortFailureReason::PermissionDenied);
    EXPECT_NE(DescribePortFailure(port.LastFailure()).find("dialout"), std::string::npos);
  }
  unlink(plain.c_str());
  rmdir(dir);
}

// A failure with no advice of its own is told in the program's words, never
// in the C library's.
TEST(SerialPortObject, AnOpenThatFailsSaysWhyInOurWords) {
  Pty pty;
  ASSERT_FALSE(pty.path().empty());
  char dir[] = "/tmp/talvero_serial_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base = dir, loop = base + "/loop", plain = base + "/plain";
  // A relative link named "loop" points at itself, so opening it fails with ELOOP.
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  FILE* f = fopen(plain.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  // Each case must fail as Other with its own sentence. A path under a plain file gives ENOTDIR,
  // and a folder cannot be opened for writing. 12345 is missing from the speed table, so the line
  // settings are refused with the detail text.
  const struct {
    std::string path;
    int baud;
    std::string told;
  } cases[] = {
      {loop, 19200, "Cannot open " + loop + ": its path has too many symbolic links"},
      {plain + "/x", 19200, "Cannot open " + plain + "/x: a part of its path is not a folder"},
      {base, 19200, "Cannot open " + base + ": it is a folder"},
      {pty.path(), 12345, "Cannot open " + pty.path() + ": it does not take the line settings (12345 baud, 8 data bits)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh port per case, so no failure carries over from the case before.
    SerialPortObject port;
    port.SetSpeed(c.baud);
    EXPECT_LT(port.OpenDevice(c.path), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastFailure().reason, PortFailureReason::Other);
    EXPECT_EQ(DescribePortFailure(port.LastFailure()), c.told);
  }
  unlink(loop.c_str());
  unlink(plain.c_str());
  rmdir(dir);
}

// A COM number with no mapping gives /dev/ttyS(n-1), and 0 gives "". The resolver answers for the
// ports it knows and gives "" for the rest, which fall back to the default. The environment beats
// both.
TEST(PortMap, EnvironmentBeatsTheResolverWhichBeatsTheDefaultDevice) {
  unsetenv("TALVERO_COM3");
  SetPortResolver(nullptr);
  EXPECT_EQ(DeviceForPort(3), "/dev/ttyS2");
  EXPECT_EQ(DeviceForPort(0), "");
  SetPortResolver([](int n) { return n == 3 ? std::string("/dev/ttyUSB0") : std::string(); });
  EXPECT_EQ(DeviceForPort(3), "/dev/ttyUSB0");
  EXPECT_EQ(DeviceForPort(4), "/dev/ttyS3");
  {
    EnvVar env("TALVERO_COM3", "/dev/pts/99");
    EXPECT_EQ(DeviceForPort(3), "/dev/pts/99");
  }
  // Resets the global resolver, so later tests see the default mapping.
  SetPortResolver(nullptr);
}

TEST(PortMap, ProbeOpensAndReleasesAMappedLine) {
  Pty pty;
  EnvVar map("TALVERO_COM2", pty.path());
  EXPECT_TRUE(ProbePort(2).ok());
  SerialPortObject holder;
  // The holder's open succeeds, which shows the probe released the line.
  ASSERT_GT(holder.OpenDevice(pty.path()), 0);  // the probe let go of it
  EXPECT_EQ(ProbePort(2).reason, PortFailureReason::Busy);

  EnvVar gone("TALVERO_COM5", "/nonexistent/ttyX");
  // A path that does not exist probes as NotFound.
  EXPECT_EQ(ProbePort(5).reason, PortFailureReason::NotFound);
}

}  // namespace
}  // namespace talvero
