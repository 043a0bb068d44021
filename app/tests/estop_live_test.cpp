// The E-stop is live at every moment: between a read's tries and inside its
// waits, while a box is open, while a request waits for the line's turn; its
// further tries are held back by nothing, and nothing else is asked of a
// drive whose stop is still being tried. Input is made as real events.
#include <gtest/gtest.h>

#include <QToolButton>

#include "app/tests/read_window_fixture.h"
#include "mainwin/drive_read.h"

namespace {

using talvero::Answer;
using talvero::sim::Family;
using talvero::sim::FaultRule;

class EStopLiveTest : public ReadWindowTest {
 protected:
  // Drives 1 to n, drive 1 selected; the line's real time-outs.
  void Drives(int n) {
    for (int node = 1; node <= n; ++node) AddDrive(node, Family::RHO, "KV110c", "Axis" + std::to_string(node));
    Fresh();
    win->Link.FirstByteTimeout = 750;
    win->Link.NextByteTimeout = 300;
  }
  size_t Stops(int node) const {
    const std::vector<std::string> r = sim.Requests(node);
    return size_t(std::count(r.begin(), r.end(), "\x1B"));
  }
  // Runs the further tries to their end from the event loop, the tick too.
  void TicksUntilStopped() {
    for (int i = 0; i < 5000 && Stopping(); ++i) {
      clock.Advance(50);
      if (i % 10 == 0) win->TStat_Timer();
      QTest::qWait(1);
    }
    ASSERT_FALSE(Stopping());
  }
};

// Clicked while a read waits for a reply, drains the line, or between two of
// its tries, the E-stop goes out within one look of the click.
TEST_F(EStopLiveTest, AnEStopDuringAReadsTriesGoesOutAtOnce) {
  for (const int64_t after : {100, 800, 1300, 1600}) {
    SCOPED_TRACE(after);
    Drives(3);
    sim.AddFault(FaultRule::Silent(1));
    int64_t due = -1, clickedAt = -1;
    bool stoppedInside = false;
    pump = [&] {
      if (sim.Requests(1).empty() || clickedAt >= 0) return;
      if (due < 0) due = clock.NowMs() + after;
      if (clock.NowMs() < due) return;
      clickedAt = clock.NowMs();
      ClickButton(win->BrakeAll);
      stoppedInside = Stops(2) == 1 && Stops(3) == 1;
    };
    ClickItem("SU1");
    pump = nullptr;
    Settle();
    ASSERT_GE(clickedAt, 0);
    EXPECT_LT(clickedAt - due, 100) << "taken within 100 ms";
    EXPECT_TRUE(stoppedInside) << "every answering drive stopped inside the click";
    std::vector<std::string> read = sim.Requests(1);
    std::erase(read, "\x1B");
    EXPECT_LE(read.size(), 2u) << "nothing of the read after the E-stop";
    FinishStops();
  }
}

// The first pass waits 100 ms for a drive's reply, not a whole time-out; a
// drive known silent gets one such try after every other drive. The drive
// that missed it, selected, is asked nothing but its stop until its tries end
// (the tick included), and the click is over once the first pass is.
TEST_F(EStopLiveTest, TheFirstPassWaitsBrieflyAndADriveBeingStoppedIsAskedNothingElse) {
  Drives(5);
  sim.AddFault(FaultRule::Silent(1));
  sim.AddFault(FaultRule::Silent(4));
  win->Answers.Failed(4);
  sim.ClearLog();
  const int64_t t0 = clock.NowMs();
  ClickButton(win->BrakeAll);
  EXPECT_LT(clock.NowMs() - t0, 400) << "two silent drives cost 100 ms each";
  EXPECT_EQ(Stops(1), 1u);
  EXPECT_EQ(Stops(4), 1u);
  EXPECT_TRUE(win->Answers.Stopping(1));
  Settle();
  TicksUntilStopped();
  // Once its tries are over it is a drive known silent, probed as any.
  std::vector<std::string> asked = sim.Requests(1);
  asked.erase(std::find(asked.rbegin(), asked.rend(), "\x1B").base(), asked.end());
  EXPECT_EQ(asked, std::vector<std::string>(size_t(win->Link.Retries), "\x1B")) << "its stop first, nothing else";
  EXPECT_EQ(win->StopSays->text().toStdString(), "E-stop: 3 drives stopped; nodes 1, 4 did not answer");
}

// A box open inside a read, or inside a read's wait for a reply, does not
// hold back the further tries: they go on, one time-out and a look apart.
TEST_F(EStopLiveTest, TheFurtherTriesGoOnWhileABoxIsOpen) {
  for (const bool inWait : {false, true}) {
    SCOPED_TRACE(inWait ? "opened inside a read's wait" : "opened inside a read");
    Drives(3);
    sim.AddFault(FaultRule::Silent(1));
    ClickButton(win->BrakeAll);
    ASSERT_TRUE(Stopping());
    std::vector<int64_t> tries;
    size_t seen = Stops(1);
    prompter.ExpectMessage("Something to read.", Answer::Ok).WhileShown([&] {
      // The retry timer runs on real time: the clock moves little per look,
      // so that a try is not found later than it went.
      for (int i = 0; i < 6000 && Stopping(); ++i) {
        clock.Advance(3);
        QTest::qWait(1);
        if (Stops(1) != seen) {
          seen = Stops(1);
          tries.push_back(clock.NowMs());
        }
      }
    });
    if (inWait) {
      sim.AddFault(FaultRule::Silent(3));
      pump = [this, done = false]() mutable {
        if (done) return;
        done = true;
        talvero::ThePrompter().Plain("Something to read.");
      };
      mainwin::DriveRead read(*win, 3);
      read.Ask([this] { win->Link.ValueOf(3, "VEL"); });
      pump = nullptr;
    } else {
      mainwin::DriveRead read(*win, 2);
      talvero::ThePrompter().Plain("Something to read.");
    }
    EXPECT_FALSE(Stopping()) << "every further try went while the box was open";
    ASSERT_EQ(tries.size(), size_t(win->Link.Retries - 1));
    for (size_t i = 1; i < tries.size(); ++i)
      EXPECT_LE(tries[i] - tries[i - 1], win->Link.FirstByteTimeout + 300) << i;
  }
}

// A command waiting for a probe's turn when the E-stop comes: not sent, and
// told in the E-stop's status text; its drive, which answered the stop, is
// not marked silent, and takes the next command.
TEST_F(EStopLiveTest, ACommandWaitingForTheLinesTurnIsEndedNotFailed) {
  Drives(2);
  ClickItem("#2");
  Settle();
  sim.AddFault(FaultRule::Silent(1));
  win->Answers.Failed(1);
  win->Link.PostProbe(1);
  sim.ClearLog();
  bool clicked = false;
  pump = [&] {
    if (clicked || !win->Link.LineHeld()) return;
    clicked = true;
    ClickButton(win->BrakeAll);
  };
  ClickButton(win->SWE_ON);
  pump = nullptr;
  Settle();
  ASSERT_TRUE(clicked);
  EXPECT_EQ(Commands(2, ":"), std::vector<std::string>{}) << "SWE not sent after the E-stop";
  EXPECT_FALSE(win->Answers.Silent(2));
  EXPECT_EQ(win->Link.NodeErrorCount[2], 0);
  EXPECT_NE(win->StopSays->text().toStdString().find("SWE = 1 for node 2 not sent"), std::string::npos)
      << win->StopSays->text().toStdString();
  FinishStops();
  ClickButton(win->SWE_ON);
  EXPECT_EQ(Commands(2, ":"), std::vector<std::string>{":!SWE=1"});
}

}  // namespace

namespace {

// The E-stop's outcome is news until another drive is chosen, or for a
// while; it stays while its further tries run.
TEST_F(EStopLiveTest, TheEStopsOutcomeGoesOnceItIsNoLongerNews) {
  Drives(2);
  sim.AddFault(FaultRule::Silent(2));
  ClickButton(win->BrakeAll);
  Settle();
  ClickItem("#1");
  EXPECT_TRUE(win->StopSays->isVisible()) << "still trying node 2";
  FinishStops();
  ClickItem("#1");
  Settle();
  EXPECT_TRUE(win->StopSays->isVisible()) << "the same drive chosen again";
  ClickItem("#2");
  Settle();
  EXPECT_FALSE(win->StopSays->isVisible());
}

}  // namespace

namespace {

// A read that waits for the line while the E-stop's last try of another
// drive fails is not failed by it: the drive it reads answered.
TEST_F(EStopLiveTest, AnotherDrivesFailedStopIsNotTheReadsFailure) {
  Drives(2);
  win->Link.Retries = 2;
  ClickItem("SS2");
  Settle();
  sim.AddFault(FaultRule::Silent(1));
  ClickButton(win->BrakeAll);
  ASSERT_TRUE(win->Answers.Stopping(1));
  clock.Advance(300);  // past the time the window's reads have before the next try
  sim.ClearLog();
  win->TStat_Timer();
  EXPECT_EQ(Stops(1), 1u) << "its last try went first";
  FinishStops();
  EXPECT_TRUE(win->Answers.Silent(1));
  EXPECT_FALSE(win->Answers.Silent(2)) << "drive 2 answered its read";
  EXPECT_FALSE(win->BtnRS->isHidden());
}

}  // namespace
