// A read of a drive that has just fallen silent, started by a click, a tab,
// a menu or a wizard, while the user makes their next move between its tries:
// through the real window with every subsystem installed, the moves made as
// real input events.
#include <gtest/gtest.h>

#include <algorithm>

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/tests/read_window_fixture.h"

namespace {

using talvero::sim::Family;
using talvero::sim::FaultRule;

class ReadsFollowUserTest : public ReadWindowTest {};

TEST_F(ReadsFollowUserTest, TheUsersNextMoveEndsTheReadAndIsHandledAfterIt) {
  // Where the read runs: in the main window, on a status tab, or in a modal
  // window that is open while it reads.
  enum Where { kPane, kTabs, kWindow };
  struct Entry {
    const char* name;
    std::function<void()> arrange;  // drive 1 still answers
    std::function<void()> act;      // the read, drive 1 silent
    std::string startKey;           // the selection the read starts from
    Where where = kPane;
  };
  const Entry entries[] = {
      {"parameter view", nullptr, [this] { ClickItem("SU1"); }, "SU1"},
      {"event view", nullptr, [this] { ClickItem("TH1"); }, "TH1"},
      {"active program view", nullptr, [this] { ClickItem("PP1"); }, "PP1"},
      {"Variables tab",
       [this] {
         ClickItem("SS1");
         ClickTab(kGeneral);
       },
       [this] { ClickTab(kVariables); }, "SS1", kTabs},
      {"drive menu", nullptr,
       [this] {
         win->Sys_MouseDown(2, 0, 0, 0);
         win->AAMenu->hide();
       },
       "#1"},
      {"servo wizard", nullptr, [this] { win->SetupWiz_Axis_Click(); }, "#1"},
      {"configuration dialog", nullptr, [this] { win->Item("AA_SetConfig")->trigger(); }, "#1"},
      {"report dialog's list", nullptr, [this] { win->File_Print->trigger(); }, "#1", kWindow},
  };
  struct Move {
    const char* name;
    std::function<void()> make;
    std::string key;  // the selection after it; "" the entry's own, "-" none
    std::vector<Where> where;  // the entry points it can follow
    bool ends = false;         // the program ends after it
  };
  const Move moves[] = {
      {"another drive clicked", [this] { ClickItem("#2"); }, "#2", {kPane, kTabs}},
      {"another tab", [this] { ClickTab(kFaults); }, "", {kTabs}},
      {"the read's own window closed", [] { CloseButton(QApplication::activeModalWidget()); }, "", {kWindow}},
      {"off-line chosen", [this] { Choose(win->COM_OL); }, "-", {kPane, kTabs}},
      {"the window's close button", [this] { CloseButton(win.get()); }, "", {kPane, kTabs}, true},
      {"a signal", [this] { win->RequestEnd(); }, "", {kPane, kTabs, kWindow}, true},
  };
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  for (const Entry& e : entries) {
    for (const Move& m : moves) {
      if (std::find(m.where.begin(), m.where.end(), e.where) == m.where.end()) continue;
      SCOPED_TRACE(std::string(e.name) + ", " + m.name);
      // Another tab of the same drive reads that drive for its own view.
      const bool sameDrive = std::string(m.name) == "another tab";
      Fresh();
      if (e.arrange) e.arrange();
      Settle();
      sim.AddFault(FaultRule::Silent(1));
      sim.ClearLog();
      bool moved = false;
      size_t atMove = 0;
      std::string readsFirst, keyAtMove;
      bool loadedAfterMove = false;
      int portAfterMove = 0;
      pump = [&] {
        if (moved || sim.Requests(1).empty()) return;
        moved = true;
        atMove = sim.Requests(1).size();
        readsFirst = sim.Requests(1).front();
        keyAtMove = win->SelKey;
        m.make();
        loadedAfterMove = win->Loaded();
        portAfterMove = win->OpenPortNumber();
      };
      // A dialog that opened for a read the move ended would wait here for
      // good; one that reads while open is closed once the move is made.
      QDialog* opened = nullptr;
      QTimer guard;
      QObject::connect(&guard, &QTimer::timeout, [&] {
        QDialog* d = ShownDialog();
        if (!d || (e.where == kWindow && !moved)) return;
        if (e.where != kWindow) opened = d;
        d->reject();
      });
      guard.start(0);
      e.act();
      // The read is over: nothing of the move ran inside it.
      EXPECT_EQ(win->SelKey, keyAtMove) << "the move waits for the read";
      EXPECT_TRUE(loadedAfterMove) << "the window did not end inside the read";
      EXPECT_EQ(portAfterMove, 1) << "the line stayed as it was inside the read";
      pump = nullptr;
      Settle();
      guard.stop();
      ASSERT_TRUE(moved);
      EXPECT_EQ(atMove, 1u) << "the move came between the first two tries";
      const std::vector<std::string> sent = sim.Requests(1);
      if (sameDrive) {
        EXPECT_EQ(std::count(sent.begin() + long(atMove), sent.end(), readsFirst), 0) << "the read sent no more";
        EXPECT_EQ(Items(win->StatStrip->UV_Select).find("does not answer"), std::string::npos);
      } else {
        EXPECT_EQ(sent.size(), atMove) << "nothing sent to drive 1 after the move";
        EXPECT_EQ(Shown().find("does not answer"), std::string::npos) << Shown();
        EXPECT_FALSE(win->Answers.Silent(1)) << "a read the user ended tells nothing of the drive";
      }
      EXPECT_EQ(Writes(), std::vector<std::string>{});
      EXPECT_EQ(opened, nullptr) << "no dialog opens for a read that was ended";
      if (e.where == kWindow) {
        EXPECT_EQ(ShownDialog(), nullptr);
      }
      if (m.ends) {
        // The close button closes the window after the read; a signal's end
        // is the event loop's to make.
        EXPECT_TRUE(win->EndRequested() || !win->Loaded()) << "the program ends once the read is over";
        continue;
      }
      const std::string key = m.key.empty() ? e.startKey : m.key == "-" ? "" : m.key;
      EXPECT_EQ(win->SelKey, key);
      EXPECT_EQ(Highlighted(), win->SelKey) << "the tree highlights the selection";
      EXPECT_EQ(prompter.Failures(), std::vector<std::string>{});
      if (m.key == "#2") {
        EXPECT_EQ(win->CurNode, 2);
        // The tick polls the drive selected, never the one the read was for.
        sim.ClearLog();
        win->TStat_Timer();
        EXPECT_TRUE(sim.Requests(1).empty());
        EXPECT_FALSE(sim.Requests(2).empty());
      }
      if (m.key == "-") {
        for (QWidget* b : {static_cast<QWidget*>(win->BtnRS), static_cast<QWidget*>(win->ShowScope),
                           static_cast<QWidget*>(win->SWE_ON)})
          EXPECT_TRUE(b->isHidden()) << "no control of a drive that is gone";
      }
    }
  }
}

// Drive 1 falls silent while its view is read; during the tries the user
// clicks drive 3, then Run, then Pause. Each command reaches drive 3, the
// drive shown when it was clicked, and nothing more reaches drive 1.
TEST_F(ReadsFollowUserTest, RunAndPauseClickedDuringAReadGoToTheDriveClicked) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  AddDrive(3, Family::TAU, "KV110i", "Lift");
  Fresh();
  ASSERT_FALSE(win->BtnRS->isHidden());
  sim.AddFault(FaultRule::Silent(1));
  bool moved = false;
  pump = [&] {
    if (moved || sim.Requests(1).empty()) return;
    moved = true;
    ClickItem("#3");
    ClickButton(win->BtnRS);
    ClickButton(win->BtnPause);
    EXPECT_EQ(sim.Requests(3), std::vector<std::string>{}) << "nothing runs inside the read";
  };
  ClickItem("SU1");
  pump = nullptr;
  Settle();
  ASSERT_TRUE(moved);
  EXPECT_EQ(sim.Requests(1).size(), 1u) << "nothing after the click";
  const std::string run("\x08"), pause("\x03\x04", 2);
  EXPECT_EQ(Commands(3, run).size(), 1u);
  EXPECT_EQ(Commands(3, pause).size(), 1u);
  EXPECT_TRUE(Commands(1, run + "\x09" + pause).empty());
  EXPECT_EQ(win->SelKey, "#3");
  EXPECT_EQ(Highlighted(), "#3");
}

// The highlight goes with the click at once, while the click's view is
// still read, and after every move it is the selection.
TEST_F(ReadsFollowUserTest, TheTreeHighlightsTheSelectionThroughoutARead) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  AddDrive(5, Family::TAU, "KV110i", "Turn");
  struct Case {
    const char* name;
    std::function<void()> move;
  };
  const Case cases[] = {
      {"another drive clicked", [this] { ClickItem("#5"); }},
      {"a key held down in the tree",
       [this] {
         for (int i = 0; i < 6; ++i) PressKey(win->Sys, Qt::Key_Down);
       }},
      {"another item of the same drive", [this] { ClickItem("PP2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    sim.AddFault(FaultRule::Silent(2));
    std::string duringRead;
    pump = [&, done = false]() mutable {
      if (done || sim.Requests(2).empty()) return;
      done = true;
      duringRead = Highlighted();
      c.move();
    };
    ClickItem("TH2");
    pump = nullptr;
    Settle();
    sim.ClearFaults();
    EXPECT_EQ(duringRead, "TH2") << "highlighted with the click, not after its read";
    EXPECT_EQ(Highlighted(), win->SelKey);
    EXPECT_NE(win->SelKey, "TH2");
    EXPECT_EQ(QtSysTree::KeyOf(win->Sys->currentItem()), win->SelKey) << "focus and highlight together";
  }
}

// The tab shown fills when the drive answers again, and a tab no longer
// shown is not read.
TEST_F(ReadsFollowUserTest, TheTabShownFillsWhenTheDriveAnswersAndAHiddenOneIsNotRead) {
  AddDrive(1, Family::RHO, "KV110c", "Feed").DefineUserVariable("SPEED");
  Fresh();
  ClickItem("SS1");
  ClickTab(kGeneral);
  sim.AddFault(FaultRule::Silent(1));
  sim.ClearLog();
  ClickTab(kVariables);  // the first silence: the names' request and its tries
  EXPECT_EQ(sim.Requests(1), std::vector<std::string>(size_t(win->Link.Retries), std::string("}\0", 2)));
  EXPECT_EQ(win->StatStrip->UV_Select->item(0)->text().toStdString(), "Node 1 does not answer.");
  sim.ClearLog();
  ClickTab(kGeneral);  // known silent: told at once
  EXPECT_TRUE(sim.Requests(1).empty());
  EXPECT_EQ(win->StatStrip->GS_stat->text().toStdString(), "Node 1 does not answer.");
  ClickTab(kVariables);
  ClickTab(kGeneral);
  EXPECT_TRUE(sim.Requests(1).empty());

  sim.ClearFaults();
  win->TStat_Timer();  // its probe goes out
  win->TStat_Timer();  // and is answered: the tab shown fills
  EXPECT_NE(win->StatStrip->GS_stat->text().toStdString().find("Node: 1 is"), std::string::npos)
      << win->StatStrip->GS_stat->text().toStdString();
  for (const std::string& r : sim.Requests(1)) EXPECT_NE(r[0], '}') << "the hidden Variables tab is not read";
  ClickTab(kVariables);
  EXPECT_EQ(win->StatStrip->UV_Select->item(0)->text().toStdString(), "SPEED");
}

// A click made while another click's view is being filled: the earlier view
// reads nothing more, the later click stands.
TEST_F(ReadsFollowUserTest, AClickMadeDuringAnotherClicksViewStands) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  Fresh();
  bool clicked = false;
  pump = [&] {
    if (clicked) return;
    clicked = true;
    ClickItem("#2");
  };
  ClickItem("SU1");
  pump = nullptr;
  Settle();
  ASSERT_TRUE(clicked);
  EXPECT_EQ(win->SelKey, "#2");
  EXPECT_EQ(win->CurNode, 2);
  EXPECT_EQ(Highlighted(), "#2");
  EXPECT_FALSE(win->ParameterViewShown);
  for (const std::string& r : sim.Requests(1)) EXPECT_NE(r[0], '=') << "the earlier click's view was not read";
}

}  // namespace
