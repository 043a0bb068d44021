// The run controls and the writes are reads like any other: a drive that
// falls silent costs the window one try at a time, the E-stop ends them and
// drops what was clicked before it, and a write is never ended unsaid. The
// input is made as real events through the real window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "app/tests/read_window_fixture.h"

namespace {

using talvero::Answer;
using talvero::sim::Family;
using talvero::sim::FaultRule;

class CommandsAsReadsTest : public ReadWindowTest {
 protected:
  // Runs `f` once, when the node has had `requests` requests.
  void After(int node, size_t requests, std::function<void()> f) {
    pump = [this, node, requests, f, done = false]() mutable {
      if (done || sim.Requests(node).size() < requests) return;
      done = true;
      f();
    };
  }
  // How many E-stops the node was sent.
  size_t Stops(int node) const {
    const std::vector<std::string> r = sim.Requests(node);
    return size_t(std::count(r.begin(), r.end(), "\x1B"));
  }
};

// Run clicked on a drive that falls silent, the E-stop during its tries: the
// others are stopped inside the click, nothing of Run goes out after it, and
// the E-stop's status text, no box, says Run was not sent. Known silent, Run
// is told at once.
TEST_F(CommandsAsReadsTest, RunOnASilentDriveWithTheEStopDuringItsTries) {
  ThreeDrives();
  ASSERT_FALSE(win->BtnRS->isHidden());
  sim.AddFault(FaultRule::Silent(1));
  bool stoppedInside = false;
  After(1, 2, [&] {
    ClickButton(win->BrakeAll);
    stoppedInside = Stops(2) == 1 && Stops(5) == 1;
  });
  ClickButton(win->BtnRS);
  pump = nullptr;
  Settle();
  EXPECT_TRUE(stoppedInside);
  EXPECT_EQ(win->StopSays->text().toStdString(),
            "E-stop: 2 drives stopped; Run or stop for node 1 not sent; trying node 1 again...");
  EXPECT_EQ(Commands(1, "\x08\x09"), std::vector<std::string>{}) << "no run or stop to the silent drive";
  FinishStops();
  EXPECT_TRUE(win->Answers.Silent(1));

  // Known silent: told at once, nothing sent.
  sim.ClearLog();
  prompter.ExpectMessage("Run or stop was not sent to node 1: it did not answer.", Answer::Ok);
  win->BtnRS->setVisible(true);
  ClickButton(win->BtnRS);
  EXPECT_EQ(sim.Requests(1), std::vector<std::string>{});
}

// A click on another drive and a Run held during a read, then the E-stop:
// neither goes out after it.
TEST_F(CommandsAsReadsTest, TheEStopDropsWhatWasClickedBeforeIt) {
  ThreeDrives();
  sim.AddFault(FaultRule::Silent(1));
  After(1, 1, [&] {
    ClickItem("#2");
    ClickButton(win->BtnRS);
    ClickButton(win->BrakeAll);
  });
  ClickItem("SU1");
  pump = nullptr;
  Settle();
  FinishStops();
  Settle();
  EXPECT_EQ(win->SelKey, "SU1") << "the click held before the E-stop was dropped";
  for (int n : {1, 2, 5}) EXPECT_EQ(Commands(n, "\x08\x09"), std::vector<std::string>{}) << n;
  EXPECT_EQ(Stops(2), 1u);
}

// A Run the window system still has queued when the E-stop is clicked was
// made before it: it never goes out, even when every drive answers at once.
TEST_F(CommandsAsReadsTest, ARunStillQueuedAtTheEStopIsDropped) {
  ThreeDrives();
  ClickItem("#2");
  Settle();
  ASSERT_FALSE(win->BtnRS->isHidden());
  sim.ClearLog();
  const QPoint at = win->BtnRS->rect().center();
  const QPoint global = win->BtnRS->mapToGlobal(at);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(win->BtnRS, new QMouseEvent(type, QPointF(at), QPointF(global), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
  ClickButton(win->BrakeAll);
  Settle();
  for (int n : {1, 2, 5}) {
    EXPECT_EQ(Stops(n), 1u) << n;
    EXPECT_EQ(Commands(n, "\x08\x09"), std::vector<std::string>{}) << n;
  }
}

// Two clicks held during a read: the first, handed on, starts a read of a
// drive fallen silent; the second still waits, so that read goes no further
// than a try and the second click is handled after it.
TEST_F(CommandsAsReadsTest, AHandedOnClicksReadGivesWayToTheClickAfterIt) {
  ThreeDrives();
  sim.AddFault(FaultRule::Silent(5));
  sim.AddFault(FaultRule::Silent(1));
  After(5, 1, [&] {
    ClickItem("SU1");
    ClickItem("#2");
  });
  ClickItem("SU5");
  pump = nullptr;
  Settle();
  EXPECT_EQ(win->SelKey, "#2");
  EXPECT_LT(sim.Requests(1).size(), size_t(win->Link.Retries)) << "not every try before the next click";
  EXPECT_FALSE(win->Answers.Silent(1));
}

// A variable written to a drive that falls silent: a move or the E-stop ends
// the write after the try on the line. After a move a box says what may not
// have reached the drive, and the move runs once the box is closed; the
// E-stop raises no box: its status text says it.
TEST_F(CommandsAsReadsTest, AWriteEndedByAMoveOrTheEStopIsTold) {
  struct Case {
    const char* name;
    std::function<void()> end;
    std::string box;  // "": none
    std::string said;
    std::string selectedAfter;
  };
  const Case cases[] = {
      {"a click on another drive", [this] { ClickItem("#2"); },
       "SPEED = 5 may not have reached node 1: it did not answer.", "", "#2"},
      {"the E-stop", [this] { ClickButton(win->BrakeAll); }, "",
       "E-stop: 1 drive stopped; SPEED = 5 may not have reached node 1; trying node 1 again...", "SS1"},
  };
  AddDrive(1, Family::RHO, "KV110c", "Feed").DefineUserVariable("SPEED");
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ClickItem("SS1");
    ClickTab(kVariables);
    win->StatStrip->UV_Select->setCurrentRow(0);
    win->StatStrip->UV_NV->setText("5");
    sim.AddFault(FaultRule::Silent(1));
    sim.ClearLog();
    std::string selectedAtBox = "SS1";
    if (!c.box.empty())
      prompter.ExpectMessage(c.box, Answer::Ok).WhileShown([&] { selectedAtBox = win->SelKey; });
    After(1, 1, c.end);
    ClickButton(win->StatStrip->UV_Change);
    pump = nullptr;
    Settle();
    std::vector<std::string> sent = sim.Requests(1);
    std::erase(sent, "\x1B");
    EXPECT_EQ(sent, std::vector<std::string>{":!SPEED=5"}) << "one try, then nothing";
    EXPECT_EQ(selectedAtBox, "SS1") << "the move waited for the box";
    EXPECT_EQ(win->SelKey, c.selectedAfter);
    if (!c.said.empty()) {
      EXPECT_EQ(win->StopSays->text().toStdString(), c.said);
    }
    FinishStops();
  }
}

// A view whose read a click ended that shows nothing else (the watch list)
// reads again once the click is handled, and fills when the drive answers.
TEST_F(CommandsAsReadsTest, AViewEndedByAClickThatShowsNothingElseReadsAgain) {
  ThreeDrives();
  sim.AddFault(FaultRule::Silent(1));
  After(1, 1, [&] {
    QTest::mouseClick(win->Watch->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  });
  ClickItem("TH1");
  pump = nullptr;
  Settle();
  EXPECT_LT(win->EditList->ListCount(), 10) << "ended: not read whole";
  sim.ClearFaults();
  win->TStat_Timer();
  Settle();
  EXPECT_EQ(win->SelKey, "TH1");
  EXPECT_TRUE(win->EventViewShown);
  EXPECT_EQ(win->EditList->ListCount(), 10);
}

}  // namespace
