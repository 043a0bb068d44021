#pragma once
// The real window with every subsystem installed, shown, on a line of
// simulated drives; the user's input is made as the window system makes it:
// mouse and key events through the application, never a handler called.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTimer>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include "app/subsystems.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/stat_strip.h"
#include "mainwin/tests/sim_window_fixture.h"
#include "sim/fault_plan.h"

class ReadWindowTest : public SimWindowTest {
 protected:
  enum Tab { kGeneral = 0, kFaults = 1, kIO = 2, kVariables = 3 };

  void Install(MainWin& w) override { app::InstallSubsystems(w); }

  // A fresh window on the line, shown: drive 1 selected and answering.
  void Fresh() {
    win.reset();
    sim.ClearFaults();
    settings.values = {{"Help/GS", "1"}, {"Setup/COM", "0"}};
    ASSERT_TRUE(StartOnLine());
    win->TStat->stop();
    win->Item("AA_SetConfig")->setEnabled(true);  // service mode
    // The probe at the start tries the real device; this line is in memory.
    win->COM_[0]->setEnabled(true);
    win->COM_[0]->setVisible(true);
    win->show();
    Click("#1");
    Settle();
    sim.ClearLog();
  }
  // Drives 1, 2 and 5 of three families, fresh.
  void ThreeDrives() {
    AddDrive(1, talvero::sim::Family::RHO, "KV110c", "Feed");
    AddDrive(2, talvero::sim::Family::TAU, "KV110i", "Lift");
    AddDrive(5, talvero::sim::Family::PSI, "KS130i", "Table");
    Fresh();
  }
  // What is queued runs, the input a read held among it.
  static void Settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }

  // The E-stop's further tries of drives that did not answer still run.
  bool Stopping() const { return win->StopSays->text().endsWith("again..."); }
  // Lets the E-stop's further tries run from the event loop, to the end.
  void FinishStops() {
    // A posted try is over when its time-out has passed on the clock.
    for (int i = 0; i < 5000 && Stopping(); ++i) {
      clock.Advance(50);
      QTest::qWait(2);
    }
    ASSERT_FALSE(Stopping());
  }

  // ---- the user's input, as real events
  void ClickItem(const std::string& key) {
    win->Sys->EnsureVisible(key);
    QTreeWidgetItem* item = ItemOf(key);
    ASSERT_NE(item, nullptr) << key;
    QTest::mouseClick(win->Sys->viewport(), Qt::LeftButton, {}, win->Sys->visualItemRect(item).center());
  }
  void ClickTab(int index) {
    QTabBar* bar = win->StatStrip->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  static void ClickButton(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  void PressKey(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
  // A menu item chosen by its keyboard shortcut.
  static void Choose(QAction* a) {
    QShortcutEvent e(QKeySequence("Alt+X"), 0);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(a, &e);
  }
  // The close button of a window's frame.
  static void CloseButton(QWidget* w) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);  // sendEvent would make it the program's own
  }

  // The key of the item the tree highlights, "" when none is.
  std::string Highlighted() const {
    const auto sel = win->Sys->selectedItems();
    return sel.size() == 1 ? QtSysTree::KeyOf(sel.front()) : std::string();
  }
  QTreeWidgetItem* ItemOf(const std::string& key) const {
    for (QTreeWidgetItem* i : win->Sys->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
      if (QtSysTree::KeyOf(i) == key) return i;
    return nullptr;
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
  // The requests of a node whose data starts with one of the bytes.
  std::vector<std::string> Commands(int node, const std::string& bytes) const {
    std::vector<std::string> out;
    for (const std::string& r : sim.Requests(node))
      if (!r.empty() && bytes.find(r[0]) != std::string::npos) out.push_back(r);
    return out;
  }
};
