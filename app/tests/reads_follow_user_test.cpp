// A read of a drive that has just fallen silent, started by a click, a tab, a
// menu or a wizard, while the user makes their next move between its tries:
// through the real window with every subsystem installed.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/subsystems.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/stat_strip.h"
#include "mainwin/tests/sim_window_fixture.h"
#include "sim/fault_plan.h"

namespace {

using talvero::sim::Family;
using talvero::sim::FaultRule;

enum Tab { kGeneral = 0, kFaults = 1, kVariables = 3 };

class ReadsFollowUserTest : public SimWindowTest {
 protected:
  void Install(MainWin& w) override { app::InstallSubsystems(w); }

  // A fresh window on the line: drive 1 selected and answering.
  void Fresh() {
    win.reset();
    sim.ClearFaults();
    settings.values = {{"Help/GS", "1"}, {"Setup/COM", "0"}};
    ASSERT_TRUE(StartOnLine());
    win->TStat->stop();
    win->Item("AA_SetConfig")->setEnabled(true);  // service mode
    Click("#1");
    sim.ClearLog();
  }
  static std::string Items(const QListWidget* list) {
    std::string s;
    for (int i = 0; i < list->count(); ++i) s += list->item(i)->text().toStdString() + "|";
    return s;
  }
  // Every text the window shows of the drives.
  std::string Shown() const {
    std::string s;
    for (int i = 0; i < win->EditList->ListCount(); ++i) s += win->EditList->ItemText(i) + "|";
    s += win->StatStrip->GS_stat->text().toStdString() + "|" + Items(win->StatStrip->UV_Select);
    for (QLabel* l : win->Mon1) s += l->text().toStdString() + "|";
    return s;
  }
  static QDialog* ShownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  }
  std::vector<std::string> Writes() const {
    std::vector<std::string> w;
    for (const auto& r : sim.Log())
      if (!r.data.empty() && r.data[0] == ':') w.push_back(std::to_string(r.node) + r.data);
    return w;
  }
};

TEST_F(ReadsFollowUserTest, TheUsersNextMoveEndsTheReadAndStands) {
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
      {"parameter view", nullptr, [this] { Click("SU1"); }, "SU1"},
      {"event view", nullptr, [this] { Click("TH1"); }, "TH1"},
      {"active program view", nullptr, [this] { Click("PP1"); }, "PP1"},
      {"Variables tab",
       [this] {
         Click("SS1");
         win->StatStrip->setCurrentIndex(kGeneral);
       },
       [this] { win->StatStrip->setCurrentIndex(kVariables); }, "SS1", kTabs},
      {"drive menu", nullptr,
       [this] {
         win->Sys_MouseDown(2, 0, 0, 0);
         win->AAMenu->hide();
       },
       "#1"},
      {"servo wizard", nullptr, [this] { win->SetupWiz_Axis_Click(); }, "#1"},
      {"configuration dialog", nullptr, [this] { win->Item("AA_SetConfig")->trigger(); },
       "#1"},
      {"report dialog's list", nullptr, [this] { win->File_Print->trigger(); }, "#1", kWindow},
  };
  struct Move {
    const char* name;
    std::function<void()> make;
    std::string key;  // the selection after it; "" the entry's own, "-" none
    std::vector<Where> where;  // the entry points it can follow
  };
  const Move moves[] = {
      {"another drive clicked", [this] { Click("#2"); }, "#2", {kPane, kTabs}},
      {"another tab", [this] { win->StatStrip->setCurrentIndex(kFaults); }, "", {kTabs}},
      {"the window closed", [] { QApplication::activeModalWidget()->close(); }, "", {kWindow}},
      {"off-line", [this] { win->COM_OL_Click(); }, "-", {kPane, kTabs}},
      {"exit", [this] { win->RequestEnd(); }, "", {kPane, kTabs, kWindow}},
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
      sim.AddFault(FaultRule::Silent(1));
      sim.ClearLog();
      bool moved = false;
      size_t atMove = 0;
      std::string readsFirst;
      pump = [&] {
        if (moved || sim.Requests(1).empty()) return;
        moved = true;
        atMove = sim.Requests(1).size();
        readsFirst = sim.Requests(1).front();
        m.make();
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
      guard.stop();
      pump = nullptr;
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
      const std::string key = m.key.empty() ? e.startKey : m.key == "-" ? "" : m.key;
      EXPECT_EQ(win->SelKey, key);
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

}  // namespace

namespace {

// Fallen silent while its status shows: each tab clicked says so at once
// once the drive is known silent, and when the drive answers again the tab
// shown fills by itself while a tab no longer shown is not read.
TEST_F(ReadsFollowUserTest, TheTabShownFillsWhenTheDriveAnswersAndAHiddenOneIsNotRead) {
  AddDrive(1, Family::RHO, "KV110c", "Feed").DefineUserVariable("SPEED");
  Fresh();
  Click("SS1");
  win->StatStrip->setCurrentIndex(kGeneral);
  sim.AddFault(FaultRule::Silent(1));
  sim.ClearLog();
  win->StatStrip->setCurrentIndex(kVariables);  // the first silence: the names' request and its tries
  EXPECT_EQ(sim.Requests(1), std::vector<std::string>(size_t(win->Link.Retries), std::string("}\0", 2)));
  EXPECT_EQ(win->StatStrip->UV_Select->item(0)->text().toStdString(), "Node 1 does not answer.");
  sim.ClearLog();
  win->StatStrip->setCurrentIndex(kGeneral);  // known silent: told at once
  EXPECT_TRUE(sim.Requests(1).empty());
  EXPECT_EQ(win->StatStrip->GS_stat->text().toStdString(), "Node 1 does not answer.");
  win->StatStrip->setCurrentIndex(kVariables);
  win->StatStrip->setCurrentIndex(kGeneral);
  EXPECT_TRUE(sim.Requests(1).empty());

  sim.ClearFaults();
  win->TStat_Timer();  // its probe goes out
  win->TStat_Timer();  // and is answered: the tab shown fills
  EXPECT_NE(win->StatStrip->GS_stat->text().toStdString().find("Node: 1 is"), std::string::npos)
      << win->StatStrip->GS_stat->text().toStdString();
  for (const std::string& r : sim.Requests(1)) EXPECT_NE(r[0], '}') << "the hidden Variables tab is not read";
  win->StatStrip->setCurrentIndex(kVariables);
  EXPECT_EQ(win->StatStrip->UV_Select->item(0)->text().toStdString(), "SPEED");
}

}  // namespace

namespace {

// A click handled while an earlier click still lets events in before its own
// view is read: the later one stands, the earlier one changes nothing.
TEST_F(ReadsFollowUserTest, AClickMadeWhileAnEarlierOneWaitsStands) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  AddDrive(2, Family::TAU, "KV110i", "Lift");
  Fresh();
  bool clicked = false;
  pump = [&] {
    if (clicked) return;
    clicked = true;
    Click("#2");
  };
  Click("SU1");
  pump = nullptr;
  ASSERT_TRUE(clicked);
  EXPECT_EQ(win->SelKey, "#2");
  EXPECT_EQ(win->CurNode, 2);
  EXPECT_FALSE(win->ParameterViewShown);
  EXPECT_TRUE(sim.Requests(1).empty()) << "the earlier click's view was never read";
}

}  // namespace
