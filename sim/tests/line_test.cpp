// The line as a whole: framing, terminal text mode, modem and node-0 answers,
// the expression language and the drive list of the program.
#include <gtest/gtest.h>

#include "sim/expression.h"
#include "sim/line_description.h"
#include "sim/line_turns.h"
#include "sim/tests/raw_packets.h"

using namespace talvero::sim;
using simtest::Bytes;
using simtest::Joined;
using simtest::Req;

namespace {

// A request is bracket, node, sequence, length, data and a data-sum checksum; the reply drops the
// node, echoes the sequence and sums its own data.
TEST(Framing, ReplyEchoesTheSequenceAndSumsItsData) {
  SimLine line;
  line.AddDrive(1, Family::RHO);
  // The request data "Q" to node 1 with sequence 33.
  EXPECT_EQ(Req(1, 33, "Q"), Bytes({0x5B, 0x01, 0x21, 0x01, 0x51, 0x51}));
  EXPECT_EQ(Joined(line.Feed(Req(1, 33, "Q"))), Bytes({0x5B, 0x21, 0x02, 0x00, 0x40, 0x40}));
  // Noise before a frame is skipped; data may hold "[" and CR.
  std::string data = Bytes({0x13}) + "0";
  // "AT\rxx" before the bracket is skipped; the write is answered by a one-byte 0x06 whose
  // checksum is 6.
  EXPECT_EQ(Joined(line.Feed("AT\rxx" + Req(1, 64, data))), Bytes({0x5B, 64, 1, 6, 6}));
  // The length byte, not the content, bounds the frame, so 64 brackets and 64 CRs in the data
  // neither restart nor end it and land in memory bytes 0 to 127.
  std::string block = std::string(64, '[') + std::string(64, '\r');
  EXPECT_EQ(Joined(line.Feed(Req(1, 34, "\x14" + block))), Bytes({0x5B, 34, 1, 6, 6}));
  EXPECT_EQ(line.Drive(1).Memory()[0], '[');
  EXPECT_EQ(line.Drive(1).Memory()[127], '\r');
}

TEST(Framing, BadChecksumsAndAbsentNodesGetNoAnswerButAreLogged) {
  SimLine line;
  line.AddDrive(1, Family::RHO);
  std::string bad = Req(1, 35, "Q");
  // Raising the last byte by one breaks the data-sum checksum.
  bad.back() = char(bad.back() + 1);
  EXPECT_TRUE(line.Feed(bad).empty());
  // Node 9 has no drive; the request is still logged, with answered false.
  EXPECT_TRUE(line.Feed(Req(9, 36, "\x01")).empty());
  auto log = line.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].node, 9);
  EXPECT_FALSE(log[1].answered);
  // A frame cut off mid-way is dropped when the line goes quiet.
  EXPECT_TRUE(line.Feed(Req(1, 37, "=KP").substr(0, 4)).empty());
  EXPECT_TRUE(line.InFrame());
  line.ResetFraming();
  EXPECT_FALSE(Joined(line.Feed(Req(1, 38, "Q"))).empty());
  line.ClearLog();
  EXPECT_TRUE(line.Log().empty());
  // A name too long for one reply is cut to what a length byte can say.
  line.Drive(1).SetName(std::string(300, 'N'));
  auto replies = simtest::Replies(Joined(line.Feed(Req(1, 39, "\x1E"))));
  ASSERT_TRUE(replies);
  ASSERT_EQ(replies->size(), 1u);
  EXPECT_EQ((*replies)[0].data, std::string(255, 'N'));
}

TEST(LineTimes, EachRequestKeepsWhenItsBytesCameAndWhenItsAnswerWent) {
  SimLine line;
  line.AddDrive(1, Family::RHO);
  const std::string q = Req(1, 33, "Q");
  std::vector<Output> out;
  // One byte per call, 520 µs apart: only the last call, at 1000 + 5 × 520 = 3600, returns the
  // reply; first and last byte times are kept.
  for (size_t i = 0; i < q.size(); ++i) out = line.Feed(q.substr(i, 1), 1000 + int64_t(i) * 520);
  ASSERT_EQ(out.size(), 1u);
  // Noise before a frame is no part of it; a second request is told apart.
  line.Feed("x", 9000);
  line.Feed(Req(9, 34, "\x01"), 9500);
  // Both calls merge into one span: the earliest start, 3900, and the latest end, 6500.
  line.NoteReply(out[0].request, 4000, 6500);
  line.NoteReply(out[0].request, 3900, 6000);  // a reply of many parts widens it
  const auto log = line.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].firstByteUs, 1000);
  EXPECT_EQ(log[0].lastByteUs, 1000 + 5 * 520);
  EXPECT_EQ(log[0].replyFromUs, 3900);
  EXPECT_EQ(log[0].replyToUs, 6500);
  EXPECT_EQ(log[1].firstByteUs, 9500);
  EXPECT_EQ(log[1].replyFromUs, -1) << "nobody answered node 9";
  EXPECT_NE(log[0].id, log[1].id);
  // The tail of the log, for a watcher that reads it often.
  EXPECT_EQ(line.LogSize(), 2u);
  // LogFrom(n) returns the entries from index n on, so a reader can fetch only what is new; at the
  // end it is empty.
  ASSERT_EQ(line.LogFrom(1).size(), 1u);
  EXPECT_EQ(line.LogFrom(1)[0].node, 9);
  EXPECT_TRUE(line.LogFrom(2).empty());
}

// A request that came while an earlier reply could still come took the line's turn.
TEST(LineTimes, RequestsSentWhileAReplyWasDue) {
  // first byte in, reply from, reply to (ms; -1: no reply)
  struct R {
    // Times are in milliseconds, multiplied by 1000 into the log's microseconds; -1 means no
    // reply.
    double in, from, to;
  };
  struct Case {
    const char* what;
    std::vector<R> requests;
    std::vector<size_t> taken;  // the requests that came too early
  };
  // With a 750 ms time-out, a reply's turn ends when it ends; a silent request's turn ends 750 ms
  // after it, e.g. the request at 20 holds the line to 770, so one at 700 is taken. A reply begun
  // at 740 is waited for, to 748; one begun at 760 is not, so the turn ends at 750. The last
  // argument, 2, is a slack: 12.5 ms falls 1.5 ms before the reply's end at 14 and is not taken.
  const Case cases[] = {
      {"each after the reply before it", {{0, 10, 14}, {15, 30, 34}, {40, -1, -1}, {791, 800, 805}}, {}},
      {"during a reply", {{0, 10, 20}, {12, 30, 34}}, {1}},
      {"before the time-out of a silent request", {{0, 10, 14}, {20, -1, -1}, {700, 710, 712}}, {2}},
      {"a late reply, begun within the time-out, is waited for", {{0, 740, 748}, {741, 750, 752}}, {1}},
      {"a reply begun past the time-out is not", {{0, 760, 764}, {751, -1, -1}}, {}},
      {"a silent request's turn outlasts the answered ones within it",
       {{0, -1, -1}, {100, 110, 114}, {200, 210, 214}, {751, -1, -1}},
       {1, 2}},
      {"within the slack", {{0, 10, 14}, {12.5, -1, -1}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<LoggedRequest> log;
    for (const R& r : c.requests) {
      LoggedRequest l;
      l.firstByteUs = int64_t(r.in * 1000);
      l.replyFromUs = r.from < 0 ? -1 : int64_t(r.from * 1000);
      l.replyToUs = r.to < 0 ? -1 : int64_t(r.to * 1000);
      log.push_back(l);
    }
    std::vector<size_t> taken;
    for (const TurnTaken& t : RequestsWhileReplyDue(log, 750, 0, 2)) taken.push_back(t.request);
    EXPECT_EQ(taken, c.taken) << c.what;
  }
  // Where the count starts, and how early the request was.
  std::vector<LoggedRequest> log(3);
  // Three silent requests at 0, 100 and 200 ms: request 1 falls in request 0's turn (to 750), and
  // request 2 falls in turns ending at 750 and 850. It is reported against request 1, the later,
  // and is 850 − 200 = 650 ms early.
  log[0].firstByteUs = 0;
  log[1].firstByteUs = 100'000;
  log[2].firstByteUs = 200'000;
  const auto all = RequestsWhileReplyDue(log, 750);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].due, 1u) << "the turn that ends last";
  EXPECT_DOUBLE_EQ(all[1].earlyMs, 650);
  // Starting the count at request 1 drops request 1 itself, leaving only request 2.
  EXPECT_EQ(RequestsWhileReplyDue(log, 750, 1).size(), 1u);
}

// A text line is "[nn]", a command and CR; node numbers take one or two digits, names are matched
// without regard to case, and "kp*3" is evaluated: 0.004398226 × 3 shows as 0.01319468.
TEST(TextMode, LinesForTheNodeAnswerWithCarriageReturns) {
  SimLine line;
  line.AddDrive(1, Family::RHO);
  line.AddDrive(12, Family::TAU);
  struct Case {
    std::string sent, reply;
  } cases[] = {
      {"[01]KP\r", "0.004398226\r"},
      {"[01]kp*3\r", "0.01319468\r"},
      {"[12]!KP=7\r", "OK\r"},
      {"[12]KP\r", "7\r"},
      {"[12]KP=5000\r", "ERROR\r"},
      {"[01]WHO\r", "RHO KV110c\rAXIS1\r"},
      {"[01]FOO\r", "?\r"},
      {"[05]KP\r", ""},   // nobody there
      {"[1]KP\r", "0.004398226\r"},
      {"[001]KP\r", ""},  // not a node text
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(line.Feed(c.sent)), c.reply) << c.sent;
  // The line end applies to each reply line, so WHO's two lines both end in CR LF.
  line.Drive(1).SetTextLineEnd("\r\n");
  EXPECT_EQ(Joined(line.Feed("[01]WHO\r")), "RHO KV110c\r\nAXIS1\r\n");
  auto log = line.Log();
  ASSERT_FALSE(log.empty());
  // Text requests are logged with text set and the data stripped of "[01]" and CR.
  EXPECT_TRUE(log[0].text);
  EXPECT_EQ(log[0].data, "KP");
}

TEST(LineCheck, ModemAndNodeZeroAnswers) {
  SimLine line;
  line.AddDrive(1, Family::RHO);
  // Five "AT" lines: a drive line says nothing, modem mode answers with AT and OK, and node-zero
  // mode echoes every byte, a packet request included.
  const std::string at5 = "AT\rAT\rAT\rAT\rAT\r";
  EXPECT_EQ(Joined(line.Feed(at5)), "") << "drives keep quiet on text they do not know";
  line.SetMode(LineMode::Modem);
  std::string modem = Joined(line.Feed(at5));
  EXPECT_NE(modem.find("AT"), std::string::npos);
  EXPECT_NE(modem.find("OK"), std::string::npos);
  line.SetMode(LineMode::NodeZero);
  std::string echo = Joined(line.Feed(at5));
  EXPECT_EQ(echo, at5);
  EXPECT_EQ(Joined(line.Feed(Req(1, 33, "Q"))), Req(1, 33, "Q")) << "no packet mode either";
}

// Names and function names are matched without regard to case, so "a" is A and "tbl" reaches the
// call lookup as "TBL". "2^3^2" gives 64, so ^ groups from the left, (2^3)^2, not 2^9 = 512.
// Comparisons give 1 or 0 and "a=6" is equality. int(-1.5) gives -2, rounding down. Each failure
// gives no value: empty text, division by zero, an unknown name or function, an open bracket, two
// numbers in a row, sqrt(-1), or a stray character.
TEST(Expression, DriveLanguage) {
  NameLookup names = [](const std::string& n) -> std::optional<double> {
    if (n == "A") return 6;
    if (n == "B") return 3;
    return std::nullopt;
  };
  CallLookup calls = [](const std::string& f, double x) -> std::optional<double> {
    if (f == "TBL") return x * 10;
    return std::nullopt;
  };
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1+2*3", 7},       {"(1+2)*3", 9},    {"a/b", 2},         {"2^3^2", 64},
      {"-3+1", -2},       {"2*(-3)", -6},    {"2^-1", 0.5},      {"10-4-3", 3},
      {"a=6", 1},         {"a<b", 0},        {"a!=b", 1},        {"a>=6", 1},
      {"6&3", 2},         {"4|1", 5},        {"~0", -1},         {"!0", 1},
      {"sqrt(16)", 4},    {"abs(-2.5)", 2.5}, {"int(-1.5)", -2}, {"tbl(2)", 20},
      {"1.5E3", 1500},    {"2.5e-1", 0.25},  {"", std::nullopt}, {"1/0", std::nullopt},
      {"c", std::nullopt}, {"foo(1)", std::nullopt}, {"(1", std::nullopt},
      {"1 2", std::nullopt}, {"sqrt(-1)", std::nullopt}, {"$", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Evaluate(c.text, names, calls), c.value) << c.text;
}

// The list is comma-separated "node:FAMILY", with an optional "/variant": 4:PHI/KZ gives an
// identity starting "!PHIKZ", and PHI alone defaults to KV. Nodes 0 and 32, an unknown family, a
// repeated node, no node, and the one-letter variant "Z" are refused, each with a message.
TEST(LineDescription, DrivesByNodeAndFamily) {
  SimLine line;
  std::string err;
  ASSERT_TRUE(AddDrives(line, "1:RHO,4:PHI/KZ,31:PSI", &err)) << err;
  EXPECT_EQ(line.Nodes(), (std::vector<int>{1, 4, 31}));
  EXPECT_EQ(line.Drive(4).Identity().substr(0, 6), "!PHIKZ");
  EXPECT_EQ(line.Drive(1).Identity().substr(0, 4), "!RHO");
  SimLine phi;
  ASSERT_TRUE(AddDrives(phi, "2:PHI", &err)) << err;
  EXPECT_EQ(phi.Drive(2).Identity().substr(0, 6), "!PHIKV");
  for (const char* bad : {"", "0:RHO", "32:RHO", "1:XYZ", "1:RHO,1:TAU", "RHO", "1:PHI/Z"}) {
    SimLine l;
    EXPECT_FALSE(AddDrives(l, bad, &err)) << bad;
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace
