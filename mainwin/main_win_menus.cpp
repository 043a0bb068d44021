// The tree's pop-up menus, and the application and axis commands in them.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>

#include "mainwin/copy_target_data.h"
#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "mainwin/model/context_menus.h"
#include "mainwin/model/file_menu.h"
#include "mainwin/model/tree_branches.h"
#include "mainwin/model/tree_key.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/tree_branches.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/plain_text.h"
#include "store/applic.h"

namespace {

// Drive and file texts are shown as they are: "&" is no access key.
QString Caption(const std::string& text, bool literal) {
  // A literal caption goes through LiteralMenuText, any other through ToQ.
  return literal ? talvero::LiteralMenuText(text) : talvero::ToQ(text);
}

// The name of the property that entry 0 of each submenu carries.
constexpr const char* kTargetItem = "talvero_copy_item";  // the copy item an entry belongs to

}  // namespace

void MainWin::ConnectContextMenus() {
  // Entries handled here. Any other named entry goes to MenuCommandHook under its object name.
  const std::map<std::string, std::function<void()>> own = {
      {"AP_Close", [this]() { AP_Close_Click(); }},
      {"AP_NewAxRho", [this]() { NewAxis("RHO"); }},
      {"AP_NewAxTau", [this]() { NewAxis("TAU"); }},
      {"AP_NewAxPHI", [this]() { NewAxis("PHI"); }},
      {"AP_NewAxPSI", [this]() { NewAxis("PSI"); }},
      {"AX_Del", [this]() { AX_Del_Click(); }},
      {"LE_Rename", [this]() { StartRename(); }},
      {"PR_Rename", [this]() { StartRename(); }},
  };
  for (QMenu* m : {AAMenu, PPMenu, LEMenu, PLMenu, THMenu, EVMenu, PAMenu, PRMenu, APMenu, AXMenu}) {
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      const std::string name = a->objectName().toStdString();
      // Only entry 0 of a submenu is connected here; later entries get their own connections in
      // ShowContextMenu when they are created.
      if (QMenu* sub = a->menu()) {
        // The design-time entry 0 "none"; the loaded entries connect when loaded.
        const std::string item = sub->objectName().toStdString();
        QAction* first = sub->actions().value(0);
        first->setProperty(kTargetItem, QString::fromStdString(item));
        connect(first, &QAction::triggered, this, [this, first, item]() {
          // While entry 0 shows "none" its data is empty, canConvert fails, and triggering it does
          // nothing.
          if (MenuStillAims() && first->data().canConvert<talvero::CopyTarget>() && CopyTargetHook)
            CopyTargetHook(item, first->data().value<talvero::CopyTarget>());
        });
        continue;
      }
      auto it = own.find(name);
      if (it != own.end()) {
        connect(a, &QAction::triggered, this, [this, run = it->second]() {
          // Every command checks MenuStillAims, so a menu that outlived a change of selection runs
          // nothing.
          if (MenuStillAims()) run();
        });
      } else {
        connect(a, &QAction::triggered, this, [this, name]() {
          if (MenuStillAims() && MenuCommandHook) MenuCommandHook(name);
        });
      }
    }
    // shownMenu_ is cleared at once. The unload waits until after the chosen entry's handler has
    // used its data, and menuKey_ is kept if another menu has been shown since.
    connect(m, &QMenu::aboutToHide, this, [this, m]() {
      // After the chosen entry's handler: the menu closes before it runs.
      QTimer::singleShot(0, this, [this, m]() {
        UnloadTargets(m);
        if (!shownMenu_) menuKey_.clear();
      });
      if (shownMenu_ == m) shownMenu_ = nullptr;
    });
  }
}

void MainWin::UnloadTargets(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    QMenu* sub = a->menu();
    if (!sub) continue;
    const QList<QAction*> entries = sub->actions();
    // Removes entries from the back down to index 1 and keeps entry 0. deleteLater is used because
    // one of them may still be running its handler.
    for (int i = int(entries.size()) - 1; i >= 1; --i) {
      sub->removeAction(entries[i]);
      entries[i]->deleteLater();
    }
    // Entry 0 returns to a "none" entry with no data, which its handler ignores.
    if (!entries.isEmpty()) {
      entries[0]->setText("none");
      entries[0]->setData(QVariant());
      entries[0]->setEnabled(true);
    }
  }
}

QMenu* MainWin::ShownContextMenu() const { return shownMenu_; }

// An empty menuKey_ means no menu is recorded, so the command passes.
bool MainWin::MenuStillAims() const { return menuKey_.empty() || menuKey_ == SelKey; }

void MainWin::Sys_MouseDown(int Button, int /*Shift*/, int /*X*/, int /*Y*/) {
  // Only button 2 opens the menu, and it opens at the cursor, not at X/Y.
  if (Button != 2) return;
  ShowContextMenu(QCursor::pos());
}

void MainWin::Sys_KeyPress(int KeyAscii) {
  // Space (32) opens the menu as button 2 would.
  if (KeyAscii == 32) Sys_MouseDown(2, 0, 0, 0);
}

void MainWin::ShowContextMenu(const QPoint& globalPos) {
  talvero::ContextMenuInput in;
  in.selKey = SelKey;
  in.curNode = CurNode;
  in.curApp = CurApp;
  in.appSelected = AppSelected;
  in.programNodeSelected = ProgramNodeSelected;
  in.serviceMode = ServiceMode();
  in.nodes = &NodeTables;
  // Only open slots are listed, each with all its axes 1..GetMaxAxis.
  for (int s = 1; s <= kSlots; ++s) {
    if (!AppOpen[s]) continue;
    talvero::OpenApp app{s, Apps[s]->Name, {}};
    for (int x = 1; x <= Applic::GetMaxAxis(); ++x)
      app.axes.push_back({x, Apps[s]->GetAxisName(int16_t(x)), Apps[s]->WhatType(int16_t(x))});
    in.apps.push_back(std::move(app));
  }
  // The menu's requests are one read of the drive: a silent one is asked
  // nothing, and its menu says so.
  mainwin::DriveRead read(*this, CurNode);
  in.running = [this, &read](int node) -> std::optional<bool> {
    std::optional<bool> running;
    // The selected drive reuses the one shared read. If Ask does not run the lambda, running stays
    // nullopt.
    if (node == read.Node()) {
      read.Ask([&]() { running = Line().Running(node); });
      return running;
    }
    // Another drive, a copy's target: a read of its own.
    mainwin::DriveRead other(*this, node);
    other.Ask([&]() { running = Line().Running(node); });
    return other.Failed() ? std::nullopt : running;
  };
  in.freeText = [this, &read](int node) {
    std::string text;
    // When the drive does not answer, the text is NotAnswering() instead of the info.
    if (!read.Ask([&]() { text = Line().Info(node, 3); })) return read.NotAnswering();
    return text;
  };
  in.serial = [this, &read](int node) {
    std::string text;
    // A failed read gives an empty serial.
    read.Ask([&]() { text = Line().GetSerial(node); });
    return text;
  };
  in.copyBufferCount = ParameterCopyCount;
  in.copyBufferFamily = ParameterCopyFamily;
  const std::optional<talvero::ContextMenu> model = talvero::ContextMenuFor(in);
  if (!model || read.Ended()) return;  // the user moved on: no menu

  // The menu is looked up by the model's name among this window's direct children only.
  QMenu* menu = findChild<QMenu*>(QString::fromStdString(model->name), Qt::FindDirectChildrenOnly);
  if (!menu) return;
  // Clears any targets left from an earlier show before filling in new ones.
  UnloadTargets(menu);
  for (const talvero::ContextMenuItem& item : model->items) {
    if (item.separator) continue;
    QAction* a = Item(item.name);
    if (!a) continue;
    a->setText(Caption(item.caption, item.literalCaption));
    a->setEnabled(item.enabled);
    a->setVisible(item.visible);
    QMenu* sub = a->menu();
    if (!sub || item.targets.empty()) continue;
    const std::string array = item.name + "_Array_";
    QAction* first = sub->actions().value(0);
    // Target 0 reuses entry 0; each later target gets a new entry named item.name_Array_i, so the
    // third target of item X is "X_Array_2".
    for (size_t i = 0; i < item.targets.size(); ++i) {
      const talvero::TargetItem& t = item.targets[i];
      QAction* entry = first;
      if (i > 0) {
        entry = sub->addAction(QString());
        entry->setObjectName(QString::fromStdString(array + std::to_string(i)));
        const std::string itemName = item.name;
        connect(entry, &QAction::triggered, this, [this, entry, itemName]() {
          if (MenuStillAims() && CopyTargetHook) CopyTargetHook(itemName, entry->data().value<talvero::CopyTarget>());
        });
      }
      entry->setText(Caption(t.caption, true));
      entry->setEnabled(t.enabled);
      entry->setData(QVariant::fromValue(t.target));
    }
  }
  // Recording the menu and key here is what MenuStillAims later compares against SelKey.
  shownMenu_ = menu;
  menuKey_ = SelKey;
  menu->popup(globalPos);
}

// Keeps the Applic object and closes it; the slot counts as closed only through AppOpen.
void MainWin::CloseApp(int slot) {
  Applic* app = OpenApp(slot);
  if (!app) return;
  app->AClose();
  AppOpen[slot] = false;
  if (CurApplic == app) CurApplic = nullptr;
  Sys->Remove(TreeKey::Make("AP", {slot}).Format());
  // Clicks whatever the tree selects once the branch is gone.
  Sys_NodeClick(Sys->SelectedKey());
}

void MainWin::AP_Close_Click() {
  if (AppSelected) CloseApp(CurApp);
}

void MainWin::NewAxis(const std::string& family) {
  Applic* open = AppSelected ? OpenApp(CurApp) : nullptr;
  if (!open) return;
  const std::optional<std::string> name =
      talvero::ThePrompter().Input(talvero::kNewAxisPrompt, talvero::kNewAxisTitle, "");
  // A cancelled or empty name adds nothing.
  if (!name || name->empty()) return;
  Applic& app = *open;
  const auto status = app.AddAxis(*name, family, ParametersRS);
  // NewAxisSlot is read after AddAxis; a value below 1 means no axis was placed.
  const int x = app.NewAxisSlot;
  // Refusals were shown by the application file; the tree stays as it is.
  if (!status.ok() || x < 1) return;
  const std::string longName = app.LongName(int16_t(x));
  mainwin::AddNodes(*Sys, talvero::AxisBranch(x, CurApp, longName, app.GetAxisName(int16_t(x))));
  // Axis keys carry the axis as a negative number, as CurNode does.
  SelectAndClick(TreeKey::Make("AX", {-x, CurApp}).Format());
}

void MainWin::AX_Del_Click() {
  // Requires an axis node of the selected application; CurNode holds the axis slot negated.
  if (!AxisSelected || !AppSelected || CurNode >= 0) return;
  Applic* open = OpenApp(CurApp);
  if (!open) return;
  Applic& app = *open;
  const int16_t slot = int16_t(-CurNode);
  const std::string name = app.GetAxisName(slot);
  // Only Ok goes on to delete.
  if (talvero::ThePrompter().Message(talvero::DeleteAxisQuestion(name)) != talvero::Answer::Ok)
    return;
  const auto status = app.DelAxis(slot);
  if (!status.ok()) {
    talvero::ThePrompter().Critical("Couldn't delete the axis " + name + ": " + status.error);
    return;
  }
  // The branch is removed only after DelAxis succeeds, using the CurNode and CurApp that were
  // checked above.
  Sys->Remove(TreeKey::Make("AX", {CurNode, CurApp}).Format());
  Sys_NodeClick(Sys->SelectedKey());
}
