// The tick's probe of a drive known silent holds the line until its time-out,
// so it must cost the user little: the silent drives take turns, the line
// carries a probe every couple of seconds at most, and no probe follows a
// pass the user's input ended.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "mainwin/qt_sys_tree.h"
#include "online/tests/online_fixture.h"
#include "sim/fault_plan.h"

using talvero::sim::FaultRule;

namespace {

constexpr int kTickMs = 500;

class ProbeTest : public OnlineTest {
 protected:
  // Drives 1, 4 and 7; drive 1 selected, watch lines on the silent drives,
  // which the window knows as silent, and on drive 1.
  void Prepare(const std::vector<int>& silent) {
    StartWithThreeDrives();
    win->show();  // the user's clicks land on the tree's rows
    int line = 0;
    for (const int node : silent) {
      Click("SS" + std::to_string(node));
      PickWatchLine(line++);
      panel->WA_VEL_Click();
    }
    Click("SS1");
    PickWatchLine(line);
    panel->WA_VEL_Click();
    for (const int node : silent) {
      sim.AddFault(FaultRule::Silent(node));
      win->Answers.Failed(node);
    }
    silent_ = silent;
    sim.ClearLog();
  }
  // The probes on the line so far: requests to a silent drive.
  std::vector<int> Probed() const {
    std::vector<int> nodes;
    for (const auto& r : sim.Log())
      if (std::find(silent_.begin(), silent_.end(), r.node) != silent_.end()) nodes.push_back(r.node);
    return nodes;
  }
  // A click on a tree row as the window system delivers it: queued, handled
  // when events next run.
  void PostClick(const std::string& key) {
    win->Sys->EnsureVisible(key);
    for (QTreeWidgetItem* i : win->Sys->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
      if (QtSysTree::KeyOf(i) == key) {
        QWidget* view = win->Sys->viewport();
        const QPoint at = win->Sys->visualItemRect(i).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
          QCoreApplication::postEvent(
              view, new QMouseEvent(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
        return;
      }
    ADD_FAILURE() << "no row " << key;
  }
  bool Logged(const std::string& request) const {
    const std::vector<std::string> sent = Sent();
    return std::find(sent.begin(), sent.end(), request) != sent.end();
  }

  std::vector<int> silent_;
};

// Ticks every 500 ms for 8 s: a probe goes out about every 2 s, to each
// silent drive in turn.
TEST_F(ProbeTest, SilentDrivesTakeTurnsAtAProbeAboutEveryTwoSeconds) {
  struct Case {
    const char* name;
    std::vector<int> silent;
    std::vector<int> probed;
  };
  const Case cases[] = {
      {"one silent drive", {4}, {4, 4, 4, 4}},
      {"two silent drives", {4, 7}, {4, 7, 4, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    sim.ClearFaults();
    SetUp();
    Prepare(c.silent);
    std::vector<int64_t> sentAt;  // the tick that sent each probe
    for (int tick = 0; tick < 16; ++tick) {
      const size_t before = Probed().size();
      const int64_t begun = clock.NowMs();
      panel->TStat_Timer();
      if (Probed().size() > before) sentAt.push_back(begun);
      clock.Advance(kTickMs);
    }
    EXPECT_EQ(Probed(), c.probed);
    for (size_t i = 1; i < sentAt.size(); ++i) {
      EXPECT_GT(sentAt[i] - sentAt[i - 1], 3 * kTickMs) << i;
      EXPECT_LE(sentAt[i] - sentAt[i - 1], 5 * kTickMs) << i;
    }
  }
}

// A click made while a tick's pass runs: the pass ends with no probe, so the
// click's requests find the line free. Clicked during the watch pass (the
// tick gives up its pass) or during its last request (no request follows to
// end it).
TEST_F(ProbeTest, NoProbeFollowsAPassTheUsersClickEnded) {
  struct Case {
    const char* name;
    std::string clickedDuring;
  };
  const Case cases[] = {
      {"the watch pass", "1:+VEL"},
      {"the last request", "1:q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    sim.ClearFaults();
    SetUp();
    Prepare({4});
    panel->TStat_Timer();
    ASSERT_EQ(Probed(), std::vector<int>{4});
    clock.Advance(4 * kTickMs);  // a probe is due again
    sim.ClearLog();
    bool clicked = false;
    port->beforeIo = [&] {
      if (clicked || !Logged(c.clickedDuring)) return;
      clicked = true;
      PostClick("SS7");
    };
    panel->TStat_Timer();
    port->beforeIo = nullptr;
    ASSERT_TRUE(clicked);
    EXPECT_EQ(Probed(), std::vector<int>{});
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();  // the click, held, is handled
    EXPECT_EQ(win->SelKey, "SS7");
    EXPECT_TRUE(Logged("7:Q"));
    EXPECT_EQ(Probed(), std::vector<int>{});
  }
}

}  // namespace
