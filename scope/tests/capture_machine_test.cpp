// The capture sequence against a simulated drive, with a host that records
// what the window would show and a fake clock.
#include "scope/model/capture_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <functional>

#include "link/failure_watch.h"
#include "link/isp.h"
#include "link/testing/sim_port.h"
#include "platform/clock/clock.h"
#include "platform/ui/scripted_prompter.h"
#include "sim/sim_line.h"

namespace scope {
namespace {

using talvero::sim::FaultKind;
using talvero::sim::FaultRule;

// Records every host call instead of acting on it. Schedule only notes the wait, so each test
// moves the clock and calls Tick itself, as the window's timer would.
struct FakeHost : CaptureHost {
  void Schedule(int ms) override {
    pending = true;
    due = ms;
  }
  void CancelSchedule() override { pending = false; }
  CaptureChoice Choice() override { return choice; }
  bool FreeRun() override { return freeRun; }
  bool Repeat() override { return repeat; }
  void SetBusy(bool b) override { busy = b; }
  void StateChanged(CaptureState s) override {
    states.push_back(s);
    if (onState) onState(s);
  }
  // onPlot lets a test act at the moment a capture is plotted.
  void Plot(const Trace& u, const Trace& l) override {
    ++plots;
    upper = u;
    lower = l;
    if (onPlot) onPlot();
  }
  // Runs the request under a FailureWatch on the link and reports whether it failed. betweenTries
  // runs right after it, standing for what the window does while a request waits.
  bool Ask(const std::function<void()>& request) override {
    const FailureWatch watch(*link);
    request();
    // std::exchange clears betweenTries before the call, so it runs only once even when it calls
    // back into the machine.
    if (betweenTries) std::exchange(betweenTries, nullptr)();  // the window runs once
    return !watch.Failed();
  }

  bool pending = false;
  int due = 0;
  // The default choice is timebase 0.1, upper channel 5 and lower channel 2, which the expected
  // start requests carry.
  CaptureChoice choice{"0.1", 5, 2};
  bool freeRun = false, repeat = false, busy = false;
  std::vector<CaptureState> states;
  std::function<void(CaptureState)> onState;
  std::function<void()> onPlot;
  int plots = 0;
  Trace upper, lower;
  ISP* link = nullptr;
  std::function<void()> betweenTries;  // what the window does while a request waits
};

class CaptureTest : public ::testing::Test {
 protected:
  // The fake clock is set before the port is built. Drive 1 answers three unfinished polls before
  // its capture is done.
  void SetUp() override {
    talvero::SetClock(&clock);
    sim.AddDrive(1, talvero::sim::Family::RHO).SetCapturePolls(3);
    link.SetPort(std::make_unique<talvero::testing::SimPort>(sim, &clock));
    link.OpenPort(1);
    link.FirstByteTimeout = 40;
    link.NextByteTimeout = 20;
    machine.SetNode(1);
    host.link = &link;
  }
  void TearDown() override {
    talvero::SetClock(nullptr);
    // Each test must leave no failed prompt expectation and must have shown every expected
    // message.
    EXPECT_EQ(prompter.Failures(), std::vector<std::string>{});
    EXPECT_TRUE(prompter.AllShown());
  }
  // The timer's ticks until nothing is scheduled, the clock moved as they wait.
  void Run(int limit = 200) {
    // Each pass clears pending, advances the clock by the scheduled wait, then ticks.
    while (host.pending && limit-- > 0) {
      host.pending = false;
      clock.Advance(host.due);
      machine.Tick();
    }
    // Running out of the limit means the machine kept scheduling.
    ASSERT_GT(limit, 0) << "the capture never ended";
  }
  // Ticks until the machine is in the state (or idle).
  void RunTo(CaptureState s) {
    // Stops as soon as the state is reached, before the tick that would leave it, or when nothing
    // is scheduled.
    for (int i = 0; i < 200 && host.pending && machine.State() != s; ++i) {
      host.pending = false;
      clock.Advance(host.due);
      machine.Tick();
    }
    ASSERT_EQ(machine.State(), s);
  }
  std::vector<std::string> Requests() { return sim.Requests(1); }

  talvero::FakeClock clock;
  talvero::ScriptedPrompter prompter;
  talvero::sim::SimLine sim;
  ISP link;
  FakeHost host;
  CaptureMachine machine{link, host};
};

// The six requests that read both traces after a capture ends, in the order the machine sends
// them.
const std::string kReadOut[] = {std::string("\x0D\x00", 2), std::string("\x0C\x00", 2), "+UU",
                                std::string("\x0D\x01", 2), std::string("\x0C\x01", 2), "+UU"};

TEST_F(CaptureTest, CapturesGoOutInTheOrderOfTheSequence) {
  struct Case {
    bool freeRun;
    const char* timebase;
    int upper, lower;
    std::string start;
  } cases[] = {
      {false, "0.1", 5, 2, std::string("\x18\x01\x05\x02", 4)},
      {true, "0.3", 5, 2, std::string("\x0B\x03\x05\x02", 4)},
      {false, "25.0", 0, 14, std::string("\x18\xFA\x00\x0E", 4)},
  };
  // Each case clears the log first, so only its own conversation is compared; one machine runs all
  // three cases.
  for (const Case& c : cases) {
    sim.ClearLog();
    host.choice = {c.timebase, c.upper, c.lower};
    host.freeRun = c.freeRun;
    // Enter (13) arms the capture, which waits 100 ms and sends nothing yet.
    machine.HandleCaptureKey(13);
    EXPECT_EQ(machine.State(), CaptureState::Armed);
    EXPECT_EQ(host.due, 100);
    EXPECT_TRUE(Requests().empty()) << "armed sends nothing";
    Run();
    // The start, then polls until the drive reports done: three unfinished polls and the fourth
    // that finishes.
    std::vector<std::string> want = {c.start, "Q", "Q", "Q", "Q"};  // three unfinished polls
    want.insert(want.end(), std::begin(kReadOut), std::end(kReadOut));
    EXPECT_EQ(Requests(), want) << c.timebase;  // no stop request on a normal end
    EXPECT_EQ(machine.State(), CaptureState::Idle);
    EXPECT_FALSE(host.busy);
  }
  // One plot per case.
  EXPECT_EQ(host.plots, 3);
}

TEST_F(CaptureTest, PollsWaitFiftyMillisecondsAndTheStatesFollowTheSequence) {
  std::vector<int> waits;
  machine.HandleCaptureKey(13);
  for (int i = 0; host.pending && i < 20; ++i) {
    waits.push_back(host.due);
    host.pending = false;
    machine.Tick();
  }
  EXPECT_FALSE(host.pending) << "a one-shot capture that does not end";
  // The clock is not advanced here, so the waits are only recorded: 100 while armed, 0 to the
  // start, 0 to the first poll, 50 between polls and 0 to the read.
  EXPECT_EQ(waits, (std::vector<int>{100, 0, 0, 50, 50, 50, 0}));
  EXPECT_EQ(host.states, (std::vector<CaptureState>{CaptureState::Armed, CaptureState::Starting,
                                                    CaptureState::Polling, CaptureState::Reading,
                                                    CaptureState::Idle}));
}

TEST_F(CaptureTest, TracesTakeTimeFromTheTimebaseAndValuesFromScaleAndOffset) {
  // Block 0 rises from 0 to 249 and block 1 falls from 255 to 6, so every raw sample is known from
  // its index.
  std::string block0(250, '\0'), block1(250, '\0');
  for (int k = 0; k < 250; ++k) {
    block0[k] = char(k);
    block1[k] = char(255 - k);
  }
  sim.Drive(1).SetCaptureBlock(0, block0);
  sim.Drive(1).SetCaptureBlock(1, block1);
  sim.Drive(1).SetScaleText(0, "0,-3");  // a scale of 0 plots the raw values
  sim.Drive(1).SetScaleText(1, "2.5,1.5");
  sim.Drive(1).SetValue("UU", "5");
  // A timebase of 25.0 over 250 samples spaces them 0.1 s apart, so the last X is 24.9.
  host.choice = {"25.0", 5, 9};
  machine.HandleCaptureKey(13);
  Run();
  ASSERT_EQ(host.plots, 1);
  const Trace& u = host.upper;
  const Trace& l = host.lower;
  ASSERT_EQ(u.x.size(), 250u);
  EXPECT_DOUBLE_EQ(u.x[0], 0);
  EXPECT_NEAR(u.x[249], 24.9, 1e-12);
  EXPECT_NEAR(u.x[1] - u.x[0], 0.1, 1e-12);
  // Scale 0 keeps the raw sample and adds the offset: 0 - 3 = -3, and 200 - 3 = 197.
  EXPECT_DOUBLE_EQ(u.y[0], -3);
  EXPECT_DOUBLE_EQ(u.y[200], 197);
  // Scale 2.5 and offset 1.5 divide, then add: the first lower sample is 255 / 2.5 + 1.5 = 103.5.
  EXPECT_DOUBLE_EQ(l.y[0], 255 / 2.5 + 1.5);
  EXPECT_DOUBLE_EQ(l.y[249], 6 / 2.5 + 1.5);
  EXPECT_EQ(u.title, "Feedback Velocity (system-rev/sec)");
  EXPECT_EQ(u.suffix, " (system-rev/sec)");
  EXPECT_EQ(l.title, "PID Reference");
  EXPECT_EQ(l.suffix, "");

  host.choice = {"0.1", 5, 2};
  machine.HandleCaptureKey(13);
  Run();
  // A timebase of 0.1 over 250 samples steps 0.0004 s, and seconds keeps the timebase itself.
  EXPECT_NEAR(host.upper.x[1], 0.0004, 1e-15);
  EXPECT_NEAR(host.upper.x[249], 0.0996, 1e-12);
  EXPECT_DOUBLE_EQ(host.upper.seconds, 0.1);
}

TEST_F(CaptureTest, EscInEveryState) {
  const std::string start("\x18\x01\x05\x02", 4);
  std::vector<std::string> finished = {start, "Q", "Q", "Q", "Q"};
  finished.insert(finished.end(), std::begin(kReadOut), std::end(kReadOut));
  struct Case {
    CaptureState at;
    std::vector<std::string> sent;  // the whole conversation
    int plots;
  } cases[] = {
      // Armed: disarmed at once, nothing sent.
      {CaptureState::Armed, {}, 0},
      // Starting: the start request is never sent.
      {CaptureState::Starting, {}, 0},
      // Polling: the next tick stops the drive.
      {CaptureState::Polling, {start, std::string("\x0E")}, 0},
      // The finishing poll is in, the read not yet: still read and plotted,
      // no stop, and the series ends.
      {CaptureState::Reading, finished, 1},
  };
  // Repeat is on in every case, so each Esc must also end the series.
  host.repeat = true;
  for (const Case& c : cases) {
    sim.ClearLog();
    host.plots = 0;
    machine.HandleCaptureKey(13);
    // The Armed case sends Esc straight after Enter; the other cases run until their state is
    // reached.
    if (c.at != CaptureState::Armed) RunTo(c.at);
    machine.HandleCaptureKey(27);
    // Esc while armed goes straight to Idle. From a later state it passes through Aborting, so the
    // drive can be stopped or the read can finish.
    EXPECT_EQ(machine.State(), c.at == CaptureState::Armed ? CaptureState::Idle : CaptureState::Aborting);
    if (c.at != CaptureState::Armed) machine.HandleCaptureKey(13);  // Enter while aborting does nothing
    Run();
    EXPECT_EQ(machine.State(), CaptureState::Idle);
    EXPECT_EQ(Requests(), c.sent);
    EXPECT_EQ(host.plots, c.plots);
    EXPECT_FALSE(host.busy);
  }
  machine.HandleCaptureKey(27);  // Esc while idle does nothing
  EXPECT_EQ(machine.State(), CaptureState::Idle);
  EXPECT_FALSE(host.pending);
}

TEST_F(CaptureTest, EscWhileReadingStillPlotsButEndsTheSeries) {
  host.repeat = true;
  // Esc is pressed from inside Plot, while the machine is still reading.
  host.onPlot = [&]() { machine.HandleCaptureKey(27); };
  machine.HandleCaptureKey(13);
  Run();
  EXPECT_EQ(host.plots, 1);
  EXPECT_EQ(machine.State(), CaptureState::Idle);
  const auto sent = Requests();
  // The read is never cut short by a stop request.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("\x0E")), 0);
}

TEST_F(CaptureTest, RepeatSeriesReadsTheMenusAgainAndEndsOnOneShotOrEsc) {
  host.repeat = true;
  machine.HandleCaptureKey(13);
  RunTo(CaptureState::RepeatWait);
  // A repeated capture waits 250 ms before its next start, with the settings enabled.
  EXPECT_EQ(host.due, 250);
  EXPECT_FALSE(host.busy) << "settings open between captures";
  host.choice = {"1.0", 3, 4};  // changed between captures
  // This tick starts the next capture, which must take the changed choice.
  machine.Tick();
  RunTo(CaptureState::RepeatWait);
  host.repeat = false;  // back to 1-Shot
  Run();
  EXPECT_EQ(machine.State(), CaptureState::Idle);
  EXPECT_EQ(host.plots, 3);
  std::vector<std::string> starts;
  for (const auto& r : Requests())
    if (r[0] == '\x18') starts.push_back(r);
  // The second and third starts both carry the changed choice.
  EXPECT_EQ(starts, (std::vector<std::string>{std::string("\x18\x01\x05\x02", 4), std::string("\x18\x0A\x03\x04", 4),
                                              std::string("\x18\x0A\x03\x04", 4)}));

  // Esc in the wait: no further start.
  host.repeat = true;
  machine.HandleCaptureKey(13);
  RunTo(CaptureState::RepeatWait);
  // The log is cleared during the wait, so any start after the Esc would show.
  sim.ClearLog();
  machine.HandleCaptureKey(27);
  EXPECT_EQ(machine.State(), CaptureState::Idle);
  EXPECT_FALSE(host.pending);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(CaptureTest, AFailedOrShortBlockOnEitherTracePlotsNothing) {
  const char* kText = "Unable to properly acquire data...plot data may be invalid.";
  // Each block request gets a short reply in turn, and the same box is expected both times.
  for (const std::string& cmd : {std::string("\x0D\x00", 2), std::string("\x0D\x01", 2)}) {
    sim.ClearFaults();
    sim.AddFault(FaultRule::Kind(FaultKind::ShortReply, 1, cmd));
    prompter.ExpectMessage(kText, talvero::Answer::Ok, "KOVscope");
    host.repeat = true;
    machine.HandleCaptureKey(13);
    Run();
    EXPECT_EQ(machine.State(), CaptureState::Idle);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.plots, 0);
  }
  // Only the failing block's trace is asked once the first one fails.
  const auto r = Requests();
  // The conversation ends on a block request, so no later read or stop follows it.
  EXPECT_EQ(r.back().substr(0, 1), "\x0D");
}

TEST_F(CaptureTest, TheFirstRequestThatFailsAllItsTriesEndsTheCaptureAndNothingMoreIsSent) {
  // Three tries per request, so a silent drive shows each failing request three times.
  link.Retries = 3;
  struct Case {
    CaptureState from;    // the drive falls silent as the machine gets there
    std::string failing;  // the request that fails its three tries
    const char* box;
  } cases[] = {
      {CaptureState::Starting, std::string("\x18\x01\x05\x02", 4), "Node 1 does not answer...capture stopped."},
      {CaptureState::Polling, "Q", "Node 1 does not answer...capture stopped."},
      // A scale or a unit the drive did not give is never plotted with a default.
      {CaptureState::Reading, std::string("\x0D\x00", 2), "Unable to properly acquire data...plot data may be invalid."},
  };
  for (const Case& c : cases) {
    sim.ClearFaults();
    machine.HandleCaptureKey(13);
    RunTo(c.from);
    sim.ClearLog();
    // The drive falls silent only once the machine has reached the case's state.
    sim.AddFault(FaultRule::Silent(1));
    const uint64_t failed = link.FailedOperations;
    prompter.ExpectMessage(c.box, talvero::Answer::Ok, "KOVscope");
    Run();
    EXPECT_EQ(machine.State(), CaptureState::Idle);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(Requests(), std::vector<std::string>(3, c.failing)) << "no stop, no further poll or read";
    // All three tries count as one failed operation on the link.
    EXPECT_EQ(link.FailedOperations, failed + 1);
  }
  EXPECT_EQ(host.plots, 0);
  // A missing reply to either of these read-out requests also plots nothing.
  for (const char* cmd : {"\x0C", "+UU"}) {
    sim.ClearFaults();
    sim.AddFault(FaultRule::Missing(1, cmd, -1));
    prompter.ExpectMessage("Unable to properly acquire data...plot data may be invalid.", talvero::Answer::Ok,
                           "KOVscope");
    machine.HandleCaptureKey(13);
    Run();
    EXPECT_EQ(host.plots, 0) << cmd;
  }
}

TEST_F(CaptureTest, FreeRunGivesUpAfterTwiceTheTimebaseAndFiveSecondsButATriggerWaits) {
  // This drive never finishes, so only the give-up limit can end a free-run capture.
  sim.Drive(1).SetCapturePolls(1000000);
  host.freeRun = true;
  const struct {
    const char* timebase;
    int64_t giveUpMs;  // twice the timebase and five seconds
  } cases[] = {{"0.1", 5200}, {"25.0", 55000}};
  for (const auto& c : cases) {
    host.choice = {c.timebase, 5, 2};
    // It answered every poll: it is not called silent.
    prompter.ExpectMessage("The drive did not finish the capture...capture stopped.", talvero::Answer::Ok, "KOVscope");
    const int64_t t0 = clock.NowMs();
    machine.HandleCaptureKey(13);
    // Ticks until 150 ms before the limit, where the machine must still be polling.
    for (int i = 0; i < 5000 && host.pending && clock.NowMs() - t0 < c.giveUpMs - 150; ++i) {
      host.pending = false;
      clock.Advance(host.due);
      machine.Tick();
    }
    EXPECT_EQ(machine.State(), CaptureState::Polling) << c.timebase << ": still polling near the limit";
    Run(5000);
    EXPECT_EQ(machine.State(), CaptureState::Idle);
    EXPECT_GE(clock.NowMs() - t0, c.giveUpMs) << c.timebase;
    // The capture ends within 400 ms after the limit, and its last request is the stop.
    EXPECT_LT(clock.NowMs() - t0, c.giveUpMs + 400) << c.timebase;
    ASSERT_FALSE(sim.Requests(1).empty());
    EXPECT_EQ(sim.Requests(1).back(), "\x0E");
  }

  host.freeRun = false;
  machine.HandleCaptureKey(13);
  // A triggered capture gets 1000 ticks and keeps polling, and only the Esc after them ends it.
  for (int i = 0; i < 1000; ++i) {
    host.pending = false;
    clock.Advance(host.due);
    machine.Tick();
  }
  EXPECT_EQ(machine.State(), CaptureState::Polling) << "a triggered capture waits for its trigger";
  machine.HandleCaptureKey(27);
  Run();
  EXPECT_EQ(machine.State(), CaptureState::Idle);
}

// The window runs while a request waits for its next try: an Esc or a hide
// taken then is heard when the request ends, and the capture never starts
// again behind it.
TEST_F(CaptureTest, AnEscOrAHideWhileARequestWaitsIsHeardOnceItEnds) {
  const std::string start("\x18\x01\x05\x02", 4), stop("\x0E", 1);
  struct Case {
    CaptureState at;
    bool hide;
    std::vector<std::string> sent;
  } cases[] = {
      {CaptureState::Starting, false, {start, stop}},  // the drive captures: it is told to stop
      {CaptureState::Polling, false, {"Q", stop}},
      {CaptureState::Starting, true, {start}},
      {CaptureState::Polling, true, {"Q", stop}},
  };
  // The Esc or hide arrives during the first request Run makes after the state is reached. Only a
  // hide while starting is followed by no stop request.
  for (const Case& c : cases) {
    const std::string what = std::string(c.hide ? "hide" : "Esc") +
                             (c.at == CaptureState::Starting ? " while starting" : " while polling");
    machine.HandleCaptureKey(13);
    RunTo(c.at);
    sim.ClearLog();
    // Captures c by reference and runs once, inside the next Ask.
    host.betweenTries = [&]() {
      if (c.hide) machine.Abort();
      else machine.HandleCaptureKey(27);
    };
    Run();
    EXPECT_EQ(machine.State(), CaptureState::Idle) << what;
    EXPECT_FALSE(host.busy) << what;
    EXPECT_EQ(Requests(), c.sent) << what;
  }
  // No case plots.
  EXPECT_EQ(host.plots, 0);
}

TEST_F(CaptureTest, AbortEndsQuietlyFromAnyState) {
  machine.HandleCaptureKey(13);
  RunTo(CaptureState::Polling);
  sim.ClearLog();
  // Abort while polling ends at once, with one stop request and nothing scheduled.
  machine.Abort();
  EXPECT_EQ(machine.State(), CaptureState::Idle);
  EXPECT_FALSE(host.pending);
  EXPECT_EQ(Requests(), std::vector<std::string>{"\x0E"});
  // Abort straight after Enter sends nothing, so the log still holds only the earlier stop.
  machine.HandleCaptureKey(13);
  machine.Abort();
  EXPECT_EQ(machine.State(), CaptureState::Idle);
  EXPECT_EQ(Requests(), std::vector<std::string>{"\x0E"});
}

}  // namespace
}  // namespace scope
