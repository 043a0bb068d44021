// The E-stop, the port menu and Exit while a drive's read is under way,
// through the real window, the input made as real events.
#include <gtest/gtest.h>

#include <QToolButton>

#include "mainwin/input_hold.h"

#include "app/tests/read_window_fixture.h"

namespace {

using talvero::sim::Family;
using talvero::sim::FaultRule;

class InputDuringReadTest : public ReadWindowTest {
 protected:
  // Drives 1 and 2, drive 1 selected and now silent.
  void TwoDrivesTheFirstSilent() {
    AddDrive(1, Family::RHO, "KV110c", "Feed");
    AddDrive(2, Family::TAU, "KV110i", "Lift");
    Fresh();
    sim.AddFault(FaultRule::Silent(1));
  }
  // The nodes in the order their first E-stop reached them.
  std::vector<int> StopOrder() const {
    std::vector<int> order;
    for (const auto& r : sim.Log())
      if (r.data == "\x1B" && std::find(order.begin(), order.end(), r.node) == order.end())
        order.push_back(r.node);
    return order;
  }
};

TEST_F(InputDuringReadTest, TheEStopReachesEveryAnsweringDriveBeforeASilentOne) {
  for (int n = 1; n <= 5; ++n) AddDrive(n, Family::RHO, "KV110c", "Axis" + std::to_string(n));
  Fresh();
  for (int n : {2, 4}) {
    sim.AddFault(FaultRule::Silent(n));
    win->Answers.Failed(n);
  }
  const int16_t errors2 = win->Link.NodeErrorCount[2];
  sim.ClearLog();
  ClickButton(win->BrakeAll);
  // The click's own pass stops those that answer, then gives each drive
  // known silent one short try, in case it is back; the window then takes
  // input, and those that missed it get their further tries after.
  EXPECT_EQ(StopOrder(), (std::vector<int>{1, 3, 5, 2, 4}));
  EXPECT_EQ(sim.Requests(2).size(), 1u);
  EXPECT_EQ(win->StopSays->text().toStdString(), "E-stop: 3 drives stopped; trying nodes 2, 4 again...");
  FinishStops();
  EXPECT_EQ(sim.Requests(2).size(), size_t(win->Link.Retries)) << "every try, no more";
  EXPECT_EQ(win->Link.NodeErrorCount[2], errors2 + 1) << "one failed stop, one count";
  EXPECT_EQ(win->StopSays->text().toStdString(), "E-stop: 3 drives stopped; nodes 2, 4 did not answer");

  // One that is back answers its short try: stopped with the others, no further try.
  sim.ClearFaults();
  sim.AddFault(FaultRule::Silent(4));
  sim.ClearLog();
  ClickButton(win->BrakeAll);
  EXPECT_EQ(sim.Requests(2), std::vector<std::string>{"\x1B"});
  EXPECT_FALSE(win->Answers.Silent(2));
  EXPECT_EQ(win->StopSays->text().toStdString(), "E-stop: 4 drives stopped; trying node 4 again...");
  FinishStops();
  EXPECT_EQ(sim.Requests(2), std::vector<std::string>{"\x1B"});
}

// The further tries of drives that did not answer run from the event loop:
// the window takes input between any two of them. A second click during the
// first pass adds nothing; one during the further tries is a new E-stop:
// every drive that answers is stopped again, and those still being tried
// keep their tries.
TEST_F(InputDuringReadTest, TheEStopsFurtherTriesLeaveTheWindowsInputLive) {
  for (int n = 1; n <= 5; ++n) AddDrive(n, Family::RHO, "KV110c", "Axis" + std::to_string(n));
  for (const int retries : {2, 3, 8}) {
    SCOPED_TRACE(retries);
    Fresh();
    win->Link.Retries = int16_t(retries);
    for (int n : {2, 4, 5}) sim.AddFault(FaultRule::Silent(n));
    sim.ClearLog();
    const auto stops = [this](int n) {
      const std::vector<std::string> r = sim.Requests(n);
      return std::count(r.begin(), r.end(), "\x1B");
    };
    pump = [this, done = false]() mutable {
      if (done) return;
      done = true;
      ClickButton(win->BrakeAll);
    };
    ClickButton(win->BrakeAll);
    pump = nullptr;
    for (int n : {1, 2, 3, 4, 5}) EXPECT_EQ(stops(n), 1) << n;
    ASSERT_TRUE(Stopping());
    EXPECT_FALSE(win->Hold().Active()) << "no input waits for the further tries";
    ClickItem("#3");
    EXPECT_EQ(win->SelKey, "#3") << "a click is handled at once";
    ClickButton(win->BrakeAll);
    for (int n : {1, 3}) EXPECT_EQ(stops(n), 2) << "stopped again: " << n;
    FinishStops();
    for (int n : {2, 4, 5}) {
      // Still being tried: it kept its tries; its tries over: the new E-stop
      // tried it anew. Never a try more or less.
      EXPECT_TRUE(stops(n) == retries || stops(n) == 2 * retries) << n << ": " << stops(n);
      EXPECT_TRUE(win->Answers.Silent(n)) << "the next E-stop puts it last";
    }
    EXPECT_EQ(win->StopSays->text().toStdString(), "E-stop: 2 drives stopped; nodes 2, 4, 5 did not answer");
  }
}

// The E-stop ends the read under way after the try on the line: that drive
// goes last, the others get their stop at once.
TEST_F(InputDuringReadTest, TheEStopEndsTheReadUnderWay) {
  TwoDrivesTheFirstSilent();
  bool stopped = false;
  pump = [&, done = false]() mutable {
    if (done || sim.Requests(1).empty()) return;
    done = true;
    ClickButton(win->BrakeAll);
    stopped = !sim.Requests(2).empty() && sim.Requests(2).back() == "\x1B";
  };
  ClickItem("SU1");
  pump = nullptr;
  Settle();
  EXPECT_TRUE(stopped) << "the E-stop went out at once, inside the read";
  EXPECT_EQ(StopOrder(), (std::vector<int>{2, 1})) << "the drive that failed lately last";
  std::vector<std::string> read = sim.Requests(1);
  std::erase(read, "\x1B");
  EXPECT_EQ(read.size(), 1u) << "nothing of the read after the E-stop";
  EXPECT_EQ(win->Mon1[1]->text().toStdString().find("try"), std::string::npos) << "no try count left";
  FinishStops();
}

// A menu chosen during a read: the read ends, and the choice is handled
// after it as if it came after.
TEST_F(InputDuringReadTest, AMenuChosenDuringAReadEndsItAndRunsAfterIt) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  struct Case {
    const char* name;
    std::function<QAction*()> item;
  };
  const Case cases[] = {
      {"the same port chosen again", [this] { return win->COM_[0]; }},
      {"File -> Exit", [this] { return win->File_Exit; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    sim.AddFault(FaultRule::Silent(1));
    bool inRead = false;
    int portDuringRead = -1;
    pump = [&] {
      if (inRead || sim.Requests(1).empty()) return;
      inRead = true;
      Choose(c.item());
      portDuringRead = win->OpenPortNumber();
    };
    ClickItem("SU1");
    const size_t read = sim.Requests(1).size();
    pump = nullptr;
    sim.ClearFaults();
    Settle();
    ASSERT_TRUE(inRead);
    EXPECT_EQ(read, 1u) << "nothing sent after the choice";
    EXPECT_EQ(portDuringRead, 1) << "the port stayed open inside the read";
    EXPECT_FALSE(win->Answers.Silent(1));
    if (c.item() == win->File_Exit) {
      EXPECT_FALSE(win->Loaded()) << "the program ended after the read";
    } else {
      EXPECT_EQ(win->OpenPortNumber(), 1);
      EXPECT_FALSE(sim.Requests(2).empty()) << "the line was searched again, after the read";
    }
  }
}

TEST_F(InputDuringReadTest, APortChangeOrOffLineForgetsWhichDrivesWereSilent) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  for (const bool offLine : {false, true}) {
    SCOPED_TRACE(offLine ? "off-line" : "the port chosen again");
    Fresh();
    sim.AddFault(FaultRule::Silent(1));
    ClickItem("SU1");
    ASSERT_TRUE(win->Answers.Silent(1));
    sim.ClearFaults();
    Choose(offLine ? win->COM_OL : win->COM_[0]);
    Settle();
    EXPECT_FALSE(win->Answers.Silent(1));
  }
}

using TickAndStripTest = InputDuringReadTest;

// The tick's own read of the selected drive, fallen silent: a click on
// another drive ends it after the try on the line and is handled after it.
TEST_F(TickAndStripTest, AClickDuringTheTicksReadEndsItAndStands) {
  TwoDrivesTheFirstSilent();
  bool clicked = false;
  std::string selectedInside;
  pump = [&] {
    if (clicked || sim.Requests(1).empty()) return;
    clicked = true;
    ClickItem("#2");
    selectedInside = win->SelKey;
  };
  win->TStat_Timer();
  pump = nullptr;
  Settle();
  ASSERT_TRUE(clicked);
  EXPECT_EQ(selectedInside, "#1") << "the click waited for the tick";
  EXPECT_EQ(sim.Requests(1).size(), 1u) << "the tick sent nothing after the click";
  EXPECT_FALSE(win->Answers.Silent(1));
  EXPECT_EQ(win->SelKey, "#2");
  EXPECT_EQ(Highlighted(), "#2");
}

// The status bar speaks of the drive clicked at once, not a tick later.
TEST_F(TickAndStripTest, TheStatusBarFollowsAClickAtOnce) {
  AddDrive(1, Family::RHO, "KV110c", "Feed").RaiseFault(3);
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  Fresh();
  win->TStat_Timer();
  const std::string first = win->Mon1[1]->text().toStdString();
  ClickItem("#2");
  const std::string atClick = win->Mon1[1]->text().toStdString() + "|" + win->Mon1[2]->text().toStdString();
  win->TStat_Timer();
  EXPECT_EQ(atClick, win->Mon1[1]->text().toStdString() + "|" + win->Mon1[2]->text().toStdString());
  EXPECT_NE(win->Mon1[1]->text().toStdString(), first) << "the two drives' states differ";
}

}  // namespace
