// The server on a real pseudo-terminal, and the talvero-drivesim program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/line_turns.h"
#include "sim/pty_server.h"
#include "sim/tests/raw_packets.h"
#include "sim/tests/raw_port.h"

using namespace talvero::sim;
using simtest::Bytes;
using simtest::RawPort;
using simtest::Req;

namespace {

// Three drives, at the first, a middle and the last node, 1, 4 and 31.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    line.AddDrive(1, Family::RHO);
    line.AddDrive(4, Family::TAU);
    line.AddDrive(31, Family::PSI);
  }
  SimLine line;
};

TEST_F(Pty, SearchFindsTheDrivesAndTheLogShowsWhatWasAsked) {
  // Start opens a pseudo-terminal; SlavePath is the device a client opens as it would a serial
  // port.
  PtyServer server(line);
  ASSERT_TRUE(server.Start()) << server.Error();
  ASSERT_FALSE(server.SlavePath().empty());
  RawPort port(server.SlavePath());
  ASSERT_TRUE(port.ok());
  std::vector<int> found;
  int seq = 33;
  for (int node = 1; node <= 31; ++node) {
    port.Write(Req(node, seq, "\x01"));
    // Nodes with a drive get 2000 ms, the rest 60 ms, so the 28 silent nodes keep the scan short;
    // a reply starting with '!' is an identity.
    std::string r = port.ReadReply(node == 1 || node == 4 || node == 31 ? 2000 : 60);
    if (!r.empty() && r[0] == '!') found.push_back(node);
    // Keeps the sequence within 32 to 64, wrapping after 64 to 32.
    seq = seq == 64 ? 32 : seq + 1;
  }
  EXPECT_EQ(found, (std::vector<int>{1, 4, 31}));
  // State set through the API shows on the wire, and writes land in the drive.
  line.With(4, [](SimDrive& d) { d.SetValue("VEL", "1500"); });
  port.Write(Req(4, 40, "=VEL"));
  EXPECT_EQ(port.ReadReply(), simtest::Padded("1500"));
  port.Write(Req(31, 41, ":!KP=42"));
  EXPECT_EQ(port.ReadReply(), "\x06");
  EXPECT_EQ(line.With(31, [](SimDrive& d) { return *d.Value("KP"); }), "42");
  server.Stop();
  EXPECT_FALSE(server.Running());
  auto log = line.Log();
  // 31 identity requests plus the read and the write; node 2, unanswered, is the second entry.
  ASSERT_EQ(log.size(), 33u);
  EXPECT_EQ(log[1].node, 2);
  EXPECT_FALSE(log[1].answered);
  EXPECT_EQ(log.back().data, ":!KP=42");
}

TEST_F(Pty, ClientsMayComeAndGoAndTheServerRestarts) {
  PtyServer server(line);
  ASSERT_TRUE(server.Start()) << server.Error();
  for (int round = 0; round < 3; ++round) {
    // Each round opens and closes its own port on the same path; ReadReply returns only the data,
    // 0x00 0x40.
    RawPort port(server.SlavePath());
    ASSERT_TRUE(port.ok());
    port.Write(Req(1, 33 + round, "Q"));
    EXPECT_EQ(port.ReadReply(2000), Bytes({0x00, 0x40})) << round;
  }
  server.Stop();
  server.Stop();  // twice is harmless
  ASSERT_TRUE(server.Start()) << server.Error();
  RawPort port(server.SlavePath());
  port.Write(Req(1, 50, "Q"));
  EXPECT_EQ(port.ReadReply(2000), Bytes({0x00, 0x40}));
}

TEST_F(Pty, DelayAndACutOffFrameOnTheWire) {
  PtyServer server(line);
  // A 30 ms frame gap: the half request below is left unfinished across a 150 ms wait.
  ASSERT_TRUE(server.Start({.frameGapMs = 30})) << server.Error();
  RawPort port(server.SlavePath());
  line.AddFault(FaultRule::Delayed(1, 300, "Q", 1));
  port.Write(Req(1, 33, "Q"));
  // The 300 ms delay holds the reply past this 100 ms read.
  EXPECT_EQ(port.Read(1, 100), "") << "nothing before the delay";
  EXPECT_EQ(port.ReadReply(2000), Bytes({0x00, 0x40}));
  // Half a request, a pause, then a whole one: only the whole one is answered.
  port.Write(Req(1, 34, "=KP").substr(0, 5));
  EXPECT_EQ(port.Read(1, 150), "");
  port.Write(Req(1, 35, "Q"));
  std::string raw = port.Read(6, 2000);
  // The whole frame, read raw, shows only request 35 was answered.
  EXPECT_EQ(raw, Bytes({0x5B, 35, 2, 0x00, 0x40, 0x40}));
}

// The log tells when each request came and each reply went, also for a
// request sent while a late reply was still to come, which the line hears
// then even though it answers it after.
TEST_F(Pty, TheLogTimesRequestsAndRepliesAlsoDuringALateReply) {
  // Runs once unpaced and once paced, with a fresh log and server each time.
  for (const bool paced : {false, true}) {
    line.ClearLog();
    PtyServer server(line);
    PtyOptions o;
    o.paced = paced;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    RawPort port(server.SlavePath());
    line.AddFault(FaultRule::Delayed(1, 300, "Q", 1));
    const auto now = [] {
      using namespace std::chrono;
      return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    };
    const int64_t t0 = now();
    port.Write(Req(1, 33, "Q"));
    // Node 4's request comes 100 ms in, while node 1's reply is still about 200 ms off.
    usleep(100 * 1000);
    const int64_t t1 = now();
    port.Write(Req(4, 34, "Q"));  // while node 1's reply is due
    const std::string replies = port.Read(12, 2000);
    server.Stop();
    line.ClearFaults();
    // Node 1's reply comes first, then node 4's.
    EXPECT_EQ(replies, Bytes({0x5B, 33, 2, 0x00, 0x40, 0x40, 0x5B, 34, 2, 0x00, 0x40, 0x40})) << paced;
    const auto log = line.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_GE(log[0].firstByteUs, t0);
    EXPECT_LT(log[0].lastByteUs, t0 + 50'000);
    EXPECT_GE(log[0].replyFromUs, log[0].lastByteUs + 300'000);
    EXPECT_GE(log[0].replyToUs, log[0].replyFromUs);
    EXPECT_GE(log[1].firstByteUs, t1);
    EXPECT_LT(log[1].firstByteUs, t1 + 50'000) << "logged when it came, not when it was handled";
    EXPECT_GT(log[1].replyFromUs, log[0].replyToUs);
    if (paced) {  // six bytes at the line's rate
      // Six bytes have five gaps of 520.8 µs each, give or take 300 µs.
      EXPECT_NEAR(double(log[1].lastByteUs - log[1].firstByteUs), 5 * 520.8, 300);
    }
    const auto taken = RequestsWhileReplyDue(log, 750);
    ASSERT_EQ(taken.size(), 1u) << paced;
    EXPECT_EQ(taken[0].request, 1u);
    // About 300 − 100 = 200 ms early: node 1's turn lasts until its delayed reply.
    EXPECT_NEAR(taken[0].earlyMs, 200, 60);
  }
}

TEST_F(Pty, SpecialCaptureWaitsInTheLineUntilTheHostReads) {
  std::string data;
  // 3200 bytes read back as 200 replies of 16 bytes; the host waits 400 ms before reading, and the
  // bytes must wait in the line until it does.
  for (int i = 0; i < 3200; ++i) data += char(i % 251);
  line.Drive(31).SetSpecialCapture(data);
  line.Drive(31).SetSpecialCapturePauseMs(100);
  PtyServer server(line);
  ASSERT_TRUE(server.Start()) << server.Error();
  RawPort port(server.SlavePath());
  port.Write(Req(31, 44, "ZC"));
  usleep(400 * 1000);  // the host's own pause before it reads
  // Up to 200 frames of 16 data plus 4 framing bytes, 4000 in all.
  std::string raw = port.Read(200 * 20, 1000);
  auto replies = simtest::Replies(raw);
  ASSERT_TRUE(replies) << raw.size();
  ASSERT_EQ(replies->size(), 200u);
  std::string joined;
  for (const auto& r : *replies) {
    EXPECT_EQ(r.seq, 44);
    joined += r.data;
  }
  EXPECT_EQ(joined, data);
}

TEST_F(Pty, PacingHoldsBytesToTheLineRate) {
  // Ten bits a byte at 19200 baud: 10 000 000 / 19200 = 520.833 µs.
  EXPECT_NEAR(PtyServer::ByteTimeUs(19200), 520.833, 0.001);
  PtyServer server(line);
  PtyOptions o;
  o.paced = true;
  ASSERT_TRUE(server.Start(o)) << server.Error();
  RawPort port(server.SlavePath());
  const int blocks = 8;
  auto t0 = std::chrono::steady_clock::now();
  size_t wire = 0;
  for (int i = 0; i < blocks; ++i) {
    std::string req = Req(1, 33 + i, "\x12" + std::to_string(i * 128));
    port.Write(req);
    std::string r = port.ReadReply(2000);
    ASSERT_EQ(r.size(), 128u);
    // Counts request bytes plus each 128-byte reply and its 4 framing bytes; block 0's request is
    // 6 bytes and the others 8, so 62 + 8 × 132 = 1118 bytes.
    wire += req.size() + r.size() + 4;
  }
  double elapsed = simtest::SecondsSince(t0);
  // The shortest possible time: 1118 × 10 / 19200 ≈ 0.582 s.
  double floor = wire * 10.0 / 19200.0;
  double rate = wire / elapsed;
  std::printf("paced: %zu bytes in %.3f s, %.0f bytes/s (line rate 1920)\n", wire, elapsed, rate);
  // Pacing can only make it slower than the wire; the upper bound is loose.
  EXPECT_GE(elapsed, 0.95 * floor);
  EXPECT_LT(elapsed, 20 * floor);
  server.Stop();  // the count is final once the thread is gone
  // BytesOut counts only what was sent out: 8 × 132 = 1056.
  EXPECT_EQ(server.BytesOut(), uint64_t(blocks * 132));
}

std::string ProgramPath() {
  // Takes the program's directory from TALVERO_BIN, or "bin" when it is not set.
  const char* bin = std::getenv("TALVERO_BIN");
  return std::string(bin ? bin : "bin") + "/talvero-drivesim";
}

// A spawned program's pid and the read end of a pipe carrying its standard output; pid -1 means
// the pipe could not be made.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// The child points its stdout at the pipe, closes both ends and execs the program; execv needs
// non-const char*, hence the copied strings. _exit(127) ends a child whose exec failed, skipping
// the parent's exit handlers. The parent closes the write end so its reads see end of file once
// the child exits.
Child Spawn(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    std::string prog = ProgramPath();
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  return Child{pid, fdopen(fds[0], "r")};
}

// Sends the signal when it is non-zero, reaps the child and closes the pipe; the result is the
// exit status, or -1 when a signal ended it, so 0 after SIGTERM means the program stopped on its
// own terms.
int Finish(Child& c, int sig) {
  if (sig) kill(c.pid, sig);
  int status = 0;
  waitpid(c.pid, &status, 0);
  if (c.out) fclose(c.out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads at most 255 characters of the first output line without its newline; gives "" at end of
// file, as when the program refuses its arguments.
std::string FirstLine(Child& c) {
  char buf[256] = {0};
  if (!c.out || !fgets(buf, sizeof buf, c.out)) return "";
  std::string s = buf;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

TEST(Program, PrintsThePathServesAndStopsOnSignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    Child c = Spawn({"--drives", "1:RHO,2:TAU,5:PSI"});
    ASSERT_GT(c.pid, 0);
    std::string path = FirstLine(c);
    // The first line printed is the pseudo-terminal's path, under /dev/; the inner block closes
    // the port before the program is stopped.
    ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
    {
      RawPort port(path);
      ASSERT_TRUE(port.ok());
      port.Write(Req(2, 33, "\x01"));
      EXPECT_EQ(port.ReadReply(2000).substr(0, 4), "!TAU");
      port.Write(Req(3, 34, "\x01"));
      // Node 3 is not in the list, so nothing comes within 100 ms.
      EXPECT_EQ(port.ReadReply(100), "");
    }
    EXPECT_EQ(Finish(c, sig), 0);
  }
}

TEST(Program, CorruptsRepliesWhenAsked) {
  // Replies still come, but with every byte damaged "!TAU" does not survive.
  Child c = Spawn({"--drives", "2:TAU", "--corrupt", "1", "--seed", "3"});
  std::string path = FirstLine(c);
  {
    RawPort port(path);
    ASSERT_TRUE(port.ok()) << path;
    port.Write(Req(2, 33, "\x01"));
    std::string raw = port.Read(32, 300);
    EXPECT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("!TAU"), std::string::npos);
  }
  EXPECT_EQ(Finish(c, SIGTERM), 0);
}

TEST(Program, LineCheckModes) {
  struct Case {
    const char* flag;
    const char* mustHold;
  } cases[] = {{"--modem", "OK"}, {"--node0", "AT"}};
  for (const Case& k : cases) {
    Child c = Spawn({"--drives", "1:RHO", k.flag});
    std::string path = FirstLine(c);
    {
      RawPort port(path);
      ASSERT_TRUE(port.ok()) << path;
      for (int i = 0; i < 5; ++i) port.Write("AT\r");
      std::string got = port.Read(128, 250);
      EXPECT_NE(got.find(k.mustHold), std::string::npos) << k.flag << ": " << got;
    }
    EXPECT_EQ(Finish(c, SIGTERM), 0);
  }
}

// A drive that falls silent and comes back, and one faulted from the start,
// so the window's views of both can be tried by hand.
TEST(Program, SilencesADriveForAWhileAndRaisesFaults) {
  // As exercised here, node 2 answers once, is silent at its second request, and answers again
  // after the 700 ms pause. The faults set on node 1 make FLT read 2^3 + 2^4 = 24.
  Child c = Spawn({"--drives", "1:RHO,2:TAU", "--silent", "2:1:600", "--fault", "1:3,1:4"});
  std::string path = FirstLine(c);
  {
    RawPort port(path);
    ASSERT_TRUE(port.ok()) << path;
    port.Write(Req(2, 33, "\x01"));
    EXPECT_EQ(port.ReadReply(2000).substr(0, 4), "!TAU");
    port.Write(Req(2, 34, "\x01"));
    EXPECT_EQ(port.ReadReply(300), "");
    port.Write(Req(1, 35, "=FLT"));
    EXPECT_NE(port.ReadReply(2000).find("24"), std::string::npos);  // bits 3 and 4
    port.Write(Req(1, 36, "\x08"));                                   // no run while faulted
    EXPECT_EQ(port.ReadReply(2000), simtest::NAK);
    usleep(700 * 1000);
    port.Write(Req(2, 37, "\x01"));
    EXPECT_EQ(port.ReadReply(2000).substr(0, 4), "!TAU");
  }
  EXPECT_EQ(Finish(c, SIGTERM), 0);
}

TEST(Program, RefusesABadDriveList) {
  // Each argument set, from node 0 to an unknown flag, must print no path and exit with status 2.
  for (std::vector<std::string> args : {std::vector<std::string>{"--drives", "0:RHO"},
                                        std::vector<std::string>{"--drives", "1:XYZ"},
                                        std::vector<std::string>{"--drives", "1:RHO", "--silent", "3"},
                                        std::vector<std::string>{"--drives", "1:RHO", "--silent", "1:x"},
                                        std::vector<std::string>{"--drives", "1:RHO", "--fault", "1:30"},
                                        std::vector<std::string>{"--drives", "1:RHO", "--fault", "2:3"},
                                        std::vector<std::string>{"--bogus"}}) {
    Child c = Spawn(args);
    EXPECT_EQ(FirstLine(c), "");
    EXPECT_EQ(Finish(c, 0), 2);
  }
}

}  // namespace
