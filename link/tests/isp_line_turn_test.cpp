// The line's turn: a probe holds the line until its reply is whole or its
// time is up, its reply is taken without waiting, every write waits for it,
// and every answer of a drive is told through the Answered hook.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/tests/link_fixture.h"
#include "platform/ui/scripted_prompter.h"

namespace linktest {
namespace {

// Probes go to node 3; the requests that want the line go to node 4.
constexpr int kProbed = 3;
constexpr int kOther = 4;
const std::string kProbeStatus = "\x01\x01";
const std::string kOtherStatus = "\x02\x01";

// A slice [from, to) of the probe's reply frame, arriving atMs after the probe.
struct Piece {
  int atMs;
  size_t from, to;
};
constexpr size_t kWhole = 6;

struct LateCase {
  const char* what;
  std::vector<Piece> pieces;
  bool damaged = false;
  int sequenceShift = 0;
  bool answered;
  int freeAtMs;  // when the line is free again, looked at every 5 ms
};

class LineTurn : public LinkTest {
 protected:
  LineTurn() { Fresh(); }
  // A new link on a new line: no byte of an earlier case is left over.
  void Fresh() {
    isp.reset();
    auto owned = std::make_unique<ScriptedPort>(clock);
    port = owned.get();
    isp = std::make_unique<ISP>(std::move(owned));
    isp->Retries = 2;
    isp->Answered = [this](int node) { heard.push_back(node); };
    isp->WhileLineBusy = [this]() { ++busyCalls; };
    Open();
    heard.clear();
    busyCalls = 0;
  }
  // The probe's reply comes in pieces; the other node answers at once.
  void Answer(std::vector<Piece> pieces, bool damaged = false, int sequenceShift = 0) {
    port->responder = [=, this](const Request& r) -> std::string {
      if (r.node != kProbed) return Frame(r.sequence, kOtherStatus);
      std::string frame = Frame(r.sequence + sequenceShift, kProbeStatus);
      if (damaged) frame.back() ^= 0x10;
      for (const Piece& p : pieces) port->FeedAt(r.atMs + p.atMs, frame.substr(p.from, p.to - p.from));
      return "";
    };
  }
  // Probes node 3 on a fresh line answering as the case says; when it went out.
  int64_t ProbeOnAFreshLine(const LateCase& c) {
    Fresh();
    Answer(c.pieces, c.damaged, c.sequenceShift);
    const int64_t t0 = clock.NowMs();
    isp->PostProbe(kProbed);
    return t0;
  }

  std::vector<int> heard;
  int busyCalls = 0;
};

const std::vector<LateCase>& LateCases() {
  static const std::vector<LateCase> cases = {
      {"at once", {{0, 0, kWhole}}, false, 0, true, 5},
      {"50 ms late", {{50, 0, kWhole}}, false, 0, true, 50},
      {"200 ms late", {{200, 0, kWhole}}, false, 0, true, 200},
      {"600 ms late", {{600, 0, kWhole}}, false, 0, true, 600},
      {"740 ms late", {{740, 0, kWhole}}, false, 0, true, 740},
      {"760 ms late: past the time-out", {{760, 0, kWhole}}, false, 0, false, 750},
      {"never", {}, false, 0, false, 750},
      {"split over two looks", {{100, 0, 3}, {300, 3, kWhole}}, false, 0, true, 300},
      {"begun in time, ended at byte rate after the time-out", {{700, 0, 3}, {950, 3, kWhole}}, false, 0, true,
       950},
      {"begun in time, never ended", {{700, 0, 3}}, false, 0, false, 1000},
      {"damaged", {{200, 0, kWhole}}, true, 0, false, 200},
      {"an earlier request's sequence", {{200, 0, kWhole}}, false, -1, false, 750},
  };
  return cases;
}

// Looked for by the caller's short timer: taken once as soon as it is whole,
// kept while it may still come, dropped after.
TEST_F(LineTurn, AProbeReplyIsTakenWheneverItComesWithinTheTimeOut) {
  for (const LateCase& c : LateCases()) {
    SCOPED_TRACE(c.what);
    const int64_t t0 = ProbeOnAFreshLine(c);
    EXPECT_TRUE(isp->ProbesPending());
    std::vector<int> answered;
    int64_t freeAt = -1;
    for (int look = 0; look < 400 && freeAt < 0; ++look) {
      clock.Advance(5);
      for (int node : isp->ProbesAnswered()) answered.push_back(node);
      if (!isp->ProbesPending()) freeAt = clock.NowMs() - t0;
    }
    EXPECT_EQ(freeAt, c.freeAtMs);
    EXPECT_EQ(answered, c.answered ? std::vector<int>{kProbed} : std::vector<int>{});
    EXPECT_EQ(heard, answered);
    for (int i = 0; i < 100; ++i) {
      clock.Advance(5);
      EXPECT_TRUE(isp->ProbesAnswered().empty());
    }
    EXPECT_EQ(port->requests.size(), 1u);
    EXPECT_EQ(isp->ErrorCount, 0);
  }
}

// A request made 5 ms after the probe goes out only when the probe's reply is
// whole or its time is up, and reads its own reply; the probe's answer taken
// meanwhile is the caller's later.
TEST_F(LineTurn, ARequestWaitsForAPendingProbeAndReadsItsOwnReply) {
  for (const LateCase& c : LateCases()) {
    SCOPED_TRACE(c.what);
    const int64_t t0 = ProbeOnAFreshLine(c);
    clock.Advance(5);
    clock.ClearSleeps();
    EXPECT_EQ(isp->Status(kOther), 0x0102);
    ASSERT_EQ(port->requests.size(), 2u);
    EXPECT_EQ(port->requests[1].node, kOther);
    EXPECT_EQ(port->requests[1].atMs - t0, c.freeAtMs);
    EXPECT_EQ(isp->ErrorCount, 0);
    EXPECT_FALSE(isp->LastReplyDamaged);
    // The wait lets window events run between small sleeps.
    EXPECT_EQ(busyCalls, int(Sleeps().size()));
    for (int64_t s : Sleeps()) EXPECT_EQ(s, ISP::kLineTurnStepMs);
    EXPECT_EQ(heard, (c.answered ? std::vector<int>{kProbed, kOther} : std::vector<int>{kOther}));
    EXPECT_EQ(isp->ProbesPending(), c.answered);
    EXPECT_EQ(isp->ProbesAnswered(), c.answered ? std::vector<int>{kProbed} : std::vector<int>{});
    EXPECT_FALSE(isp->ProbesPending());
  }
}

// Every way of writing to the line waits for a pending probe of a silent
// drive: nothing is written while it holds the line.
TEST_F(LineTurn, EveryWriteWaitsForThePendingProbe) {
  struct Writer {
    const char* what;
    std::function<void(ISP&)> write;
  };
  const std::vector<Writer> writers = {
      {"value read", [](ISP& i) { i.ValueOf(kOther, "PPG"); }},
      {"command", [](ISP& i) { i.Exec(kOther, "GO"); }},
      {"identity of the search", [](ISP& i) { i.WhoAmI(kOther); }},
      {"first E-stop try", [](ISP& i) { i.EStopFirstTry(kOther, i.FirstByteTimeout); }},
      {"memory write", [](ISP& i) { i.WriteNV(kOther, 0, std::string(128, 'm')); }},
      {"firmware block", [](ISP& i) { i.Flash(kOther, "S"); }},
      {"service function", [](ISP& i) { i.Special(kOther, "D"); }},
      {"special capture", [](ISP& i) { i.SpecialCap(kOther); }},
      {"a bare packet", [](ISP& i) { i.SendPacket(kOther, "Q"); }},
      {"text mode", [](ISP& i) { i.SendString("ver"); }},
      {"line check", [](ISP& i) { i.CheckForNodalDrives(); }},
      {"a probe of another drive", [](ISP& i) { i.PostProbe(kOther); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    talvero::ScriptedPrompter quiet;
    Fresh();
    isp->Retries = 1;
    port->responder = nullptr;  // the probed drive is silent
    const int64_t t0 = clock.NowMs();
    isp->PostProbe(kProbed);
    const size_t probeBytes = port->written.size();
    busyCalls = 0;
    isp->WhileLineBusy = [&]() {
      ++busyCalls;
      EXPECT_EQ(port->written.size(), probeBytes) << "written while the probe held the line";
    };
    w.write(*isp);
    EXPECT_GT(port->written.size(), probeBytes);
    EXPECT_GE(clock.NowMs() - t0, 750);
    EXPECT_GE(busyCalls, 750 / ISP::kLineTurnStepMs - 1);
    EXPECT_TRUE(quiet.Failures().empty());
  }
}

// A write whose line closed while it waited for the probe writes nothing:
// the line it was meant for is gone.
TEST_F(LineTurn, AWriteWhoseLineClosedWhileItWaitedWritesNothing) {
  struct Writer {
    const char* what;
    std::function<void(ISP&)> write;
  };
  const std::vector<Writer> writers = {
      {"a bare packet", [](ISP& i) { i.SendPacket(kOther, "Q"); }},
      {"text mode", [](ISP& i) { i.SendString("ver"); }},
      {"line check", [](ISP& i) { i.CheckForNodalDrives(); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    Fresh();
    port->responder = nullptr;  // the probed drive is silent
    isp->PostProbe(kProbed);
    const size_t probeBytes = port->written.size();
    isp->WhileLineBusy = [&]() { isp->ClosePort(); };
    w.write(*isp);
    EXPECT_EQ(port->written.size(), probeBytes);
    EXPECT_TRUE(port->strings.empty());
  }
}

// A request that waits for the line's turn and is ended there (an E-stop of
// every drive begun, or the caller's move) is never sent, and counts no
// failure against its drive: only a request that went out unanswered does.
TEST_F(LineTurn, ARequestEndedWhileItWaitsForItsTurnIsNotSentAndBlamesNoDrive) {
  struct Case {
    const char* what;
    std::function<void(ISP&)> end;
  };
  const Case cases[] = {
      {"an E-stop of every drive", [](ISP& i) { i.BeginStopAll(); }},
      {"the caller's move", [](ISP& i) { i.AfterTurnWait = [](int) { return false; }; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    port->responder = nullptr;  // the probed drive is silent
    isp->PostProbe(kProbed);
    isp->WhileLineBusy = [&]() { c.end(*isp); };
    const uint64_t failed = isp->FailedOperations;
    isp->Exec(kOther, "!SWE=1");
    for (const Request& r : port->requests) EXPECT_NE(r.node, kOther) << "nothing sent";
    EXPECT_EQ(isp->NodeErrorCount[kOther], 0);
    EXPECT_EQ(isp->ErrorCount, 0);
    EXPECT_TRUE(isp->LastRequestCut);
    EXPECT_EQ(isp->FailedOperations, failed + 1) << "the operation still failed";
  }
}

// A request whose wait let a loop run that keeps it from going on (a box)
// frees the line for an E-stop try once its reply's time is up, in the wait
// for the reply as in the pause before it; not before.
TEST_F(LineTurn, ARequestStuckInALoopItsWaitRanFreesTheLineOnceItsReplyIsDue) {
  struct Case {
    const char* what;
    std::function<void(ISP&)> request;
    int64_t stuckMs;
    bool freed;
  };
  const Case cases[] = {
      {"reply wait, past its time", [](ISP& i) { i.ValueOf(kOther, "VEL"); }, 2000, true},
      {"reply wait, still in time", [](ISP& i) { i.ValueOf(kOther, "VEL"); }, 300, false},
      {"pause, past the reply's time", [](ISP& i) { i.Flash(kOther, "P0"); }, 2000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    port->responder = nullptr;  // silent
    std::optional<bool> freed;
    isp->WhileReplyDue = [&]() {
      if (freed) return;
      clock.Advance(c.stuckMs);
      freed = isp->FreeStuckLine();
    };
    c.request(*isp);
    ASSERT_TRUE(freed.has_value());
    EXPECT_EQ(*freed, c.freed);
  }
}

// The probe's reply is the drive's status word, low byte first as every
// status reply, left once for the node it answered.
TEST_F(LineTurn, AnAnsweredProbeLeavesItsStatusWordOnce) {
  port->responder = [](const Request& r) { return Frame(r.sequence, std::string("\x09\x80", 2)); };
  isp->PostProbe(kProbed);
  clock.Advance(5);
  ASSERT_EQ(isp->ProbesAnswered(), std::vector<int>{kProbed});
  EXPECT_EQ(isp->TakeProbeStatus(kOther), std::nullopt);
  EXPECT_EQ(isp->TakeProbeStatus(kProbed), std::optional<uint16_t>(0x8009));
  EXPECT_EQ(isp->TakeProbeStatus(kProbed), std::nullopt);
}

TEST_F(LineTurn, AProbeOfTheDrivePendingIsNotSentAgain) {
  port->responder = nullptr;
  isp->PostProbe(kProbed);
  clock.Advance(400);
  isp->PostProbe(kProbed);
  EXPECT_EQ(port->requests.size(), 1u);
  EXPECT_EQ(busyCalls, 0);
  // Past its time-out it is asked again, at once.
  clock.Advance(400);
  isp->PostProbe(kProbed);
  EXPECT_EQ(port->requests.size(), 2u);
  EXPECT_EQ(busyCalls, 0);
}

// A window event run while a request waits makes a request of its own: it
// waits for the same probe, and both read their own replies.
TEST_F(LineTurn, ARequestFromTheWaitWaitsForTheSameProbe) {
  Answer({{300, 0, kWhole}});
  const int64_t t0 = clock.NowMs();
  isp->PostProbe(kProbed);
  uint16_t nested = 0;
  isp->WhileLineBusy = [&]() {
    if (busyCalls++ == 0) nested = isp->Status(5);
  };
  EXPECT_EQ(isp->Status(kOther), 0x0102);
  EXPECT_EQ(nested, 0x0102);
  ASSERT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(port->requests[1].node, 5);
  EXPECT_EQ(port->requests[1].atMs - t0, 300);
  EXPECT_EQ(port->requests[2].node, kOther);
  EXPECT_EQ(heard, (std::vector<int>{kProbed, 5, kOther}));
  EXPECT_EQ(isp->ErrorCount, 0);
}

// What follows a probe that ended (the rest of a damaged reply, a reply past
// the time-out) is drained before the next request, which then reads its own
// reply at the first try.
TEST_F(LineTurn, BytesAfterAProbeEndedAreDrainedBeforeTheNextRequest) {
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    bool damaged;
  };
  const std::vector<Case> cases = {
      {"reply past the time-out", {{760, 0, kWhole}}, false},
      {"damaged reply with more after it", {{200, 0, kWhole}, {800, 0, kWhole}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Answer(c.pieces, c.damaged);
    isp->PostProbe(kProbed);
    while (isp->ProbesPending()) {
      clock.Advance(5);
      EXPECT_TRUE(isp->ProbesAnswered().empty());
    }
    clock.Advance(900);
    port->timedOutReads.clear();
    EXPECT_EQ(isp->Status(kOther), 0x0102);
    EXPECT_EQ(port->requests.size(), 2u) << "one try";
    for (int32_t wait : port->timedOutReads) EXPECT_EQ(wait, 0) << "no flush";
    EXPECT_TRUE(port->input.empty());
  }
}

TEST_F(LineTurn, ClosingOrChangingTheLineForgetsProbesAndTheirAnswers) {
  struct Case {
    const char* what;
    std::function<void(ISP&)> change;
  };
  const std::vector<Case> cases = {
      {"off-line", [](ISP& i) { i.OpenPort(0); }},
      {"another port", [](ISP& i) { i.OpenPort(2); }},
      {"closed", [](ISP& i) { i.ClosePort(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool answered : {false, true}) {
      SCOPED_TRACE(answered ? "an answer not yet taken" : "a probe pending");
      Fresh();
      // Node 3 answers its probe 10 ms late, or too late to matter; node 4 never.
      port->responder = [&](const Request& r) {
        if (r.node == kProbed) port->FeedAt(r.atMs + (answered ? 10 : 1000), Frame(r.sequence, kProbeStatus));
        return std::string();
      };
      isp->PostProbe(kProbed);
      clock.Advance(20);
      if (answered) isp->PostProbe(kOther);  // takes node 3's answer, then asks node 4
      c.change(*isp);
      EXPECT_FALSE(isp->ProbesPending());
      EXPECT_TRUE(isp->ProbesAnswered().empty());
      if (isp->theHandle() > 0) {
        const size_t before = port->requests.size();
        isp->SendPacket(kOther, "Q");
        EXPECT_EQ(port->requests.size(), before + 1);
        EXPECT_EQ(busyCalls, 0) << "nothing to wait for";
      }
    }
  }
}

// Every answer of a drive is told once, whatever the request; a failure, a
// damaged reply and a node-0 reply are not.
TEST_F(LineTurn, TheAnsweredHookHearsEveryAnswerAndNoFailure) {
  struct Case {
    const char* what;
    std::function<void(ISP&)> call;
    std::function<std::string(const Request&)> reply;
    std::vector<int> heard;
  };
  auto ack = Always("\x06");
  auto damaged = [](const Request& r) {
    std::string f = Frame(r.sequence, "\x06");
    f.back() ^= 1;
    return f;
  };
  auto capture = [](const Request& r) {
    std::string out;
    for (int i = 0; i < 200; ++i) out += Frame(r.sequence, std::string(16, 'c'));
    return out;
  };
  const std::vector<Case> cases = {
      {"status", [](ISP& i) { i.Status(7); }, Always(std::string("\x01\x00", 2)), {7}},
      {"command", [](ISP& i) { i.Exec(7, "GO"); }, ack, {7}},
      {"answered at the second try", [](ISP& i) { i.PgmRun(7); }, InTurn({nullptr, Always("\x06")}), {7}},
      {"identity", [](ISP& i) { i.WhoAmI(7); }, Always("RHO 1.0"), {7}},
      {"first E-stop try", [](ISP& i) { i.EStopFirstTry(7, i.FirstByteTimeout); }, ack, {7}},
      {"memory write: address and data", [](ISP& i) { i.WriteNV(7, 0, "x"); }, ack, {7, 7}},
      {"service function", [](ISP& i) { i.Special(7, "A"); }, ack, {7}},
      {"special capture: one answer of many blocks", [](ISP& i) { i.SpecialCap(7); }, capture, {7}},
      {"silent", [](ISP& i) { i.Status(7); }, nullptr, {}},
      {"damaged at every try", [](ISP& i) { i.Exec(7, "GO"); }, damaged, {}},
      {"empty search slot", [](ISP& i) { i.WhoAmI(7); }, nullptr, {}},
      {"node 0", [](ISP& i) { i.Status(0); }, Always(std::string("\x01\x00", 2)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    port->responder = c.reply;
    c.call(*isp);
    EXPECT_EQ(heard, c.heard);
  }
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// A posted E-stop try holds the line like a probe: taken once its answer is
// whole, or told unanswered once its time-out has passed, counting the
// failure only for the stop's last try; a request meanwhile waits its turn.
TEST_F(LineTurn, APostedEStopTryIsTakenWithoutWaitingAndCountsOnlyItsLastFailure) {
  const struct {
    const char* what;
    int answerAtMs;  // -1: silent
    bool last;
    ISP::StopEnd stopped;
    int16_t errors;
  } cases[] = {
      {"answered at once", 0, false, ISP::StopEnd::Answered, 0},
      {"answered 300 ms late", 300, true, ISP::StopEnd::Answered, 0},
      {"silent, a further try", -1, false, ISP::StopEnd::Unanswered, 0},
      {"silent, the last try", -1, true, ISP::StopEnd::Unanswered, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    port->responder = [&, this](const Request& r) -> std::string {
      if (r.node != kProbed) return Frame(r.sequence, kOtherStatus);
      if (c.answerAtMs >= 0) port->FeedAt(r.atMs + c.answerAtMs, Frame(r.sequence, "\x15"));
      return "";
    };
    const int64_t t0 = clock.NowMs();
    isp->PostStop(kProbed, c.last);
    EXPECT_EQ(clock.NowMs(), t0) << "nothing waited for";
    EXPECT_EQ(port->requests.back().data, "\x1B");
    EXPECT_TRUE(isp->ProbesPending());
    EXPECT_EQ(isp->TakeStop(kProbed),
              c.answerAtMs == 0 ? std::optional<ISP::StopEnd>(ISP::StopEnd::Answered) : std::nullopt);
    if (c.answerAtMs != 0) {
      // A request wants the line: it waits for the try to end, then goes out.
      EXPECT_EQ(isp->Status(kOther), 0x0102);
      EXPECT_EQ(port->requests.back().node, kOther);
      EXPECT_EQ(isp->TakeStop(kProbed), c.stopped);
    }
    EXPECT_EQ(isp->TakeStop(kProbed), std::nullopt) << "taken once";
    EXPECT_EQ(isp->ErrorCount, c.errors);
    EXPECT_EQ(heard.front() == kProbed, c.stopped == ISP::StopEnd::Answered);
  }
}

}  // namespace
}  // namespace linktest
