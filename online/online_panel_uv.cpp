// The "Variables" tab: the drive's user variables, defined, deleted and set.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "mainwin/model/drive_question.h"
#include "mainwin/stat_strip.h"
#include "online/model/uv_name.h"
#include "online/online_panel.h"
#include "platform/clock/clock.h"
#include "platform/ui/prompter.h"
#include "runtime/cstr.h"
#include "store/syntax.h"

using talvero::online::kUVDefineTitle;

std::string OnlinePanel::SelectedUV() const {
  QListWidgetItem* it = win_.StatStrip->UV_Select->currentItem();
  if (!it || !it->isSelected()) return "";
  return it->text().toStdString();
}

OnlinePanel::UVList OnlinePanel::RefreshUV() {
  // The node is taken once; the user's next move ends the read.
  const int node = win_.CurNode;
  if (node < 0) return UVList::Ended;
  StatStrip& strip = *win_.StatStrip;
  win_.MousePointer(11);
  strip.UV_PV->clear();
  strip.UV_Select->clear();
  strip.DeleteUV->setEnabled(false);
  strip.UV_Change->setEnabled(false);
  // Made before the list is painted: a move meanwhile ends it.
  mainwin::DriveRead read(win_, node);
  talvero::TheClock().ProcessEvents();
  for (int slot = 0; slot <= 47; ++slot) {
    std::string name;
    if (!read.Ask([&]() { name = win_.Link.GetUVName(node, uint8_t(slot)); })) break;
    if (!name.empty()) strip.UV_Select->addItem(QString::fromStdString(name));
  }
  win_.MousePointer(0);
  if (read.Ended()) return UVList::Ended;  // the tab or the tree shows what the user went to
  if (read.Failed()) {
    ShowUVNotAnswering(read);
    return UVList::NotAnswering;
  }
  if (!SelectedUV().empty()) {
    strip.DeleteUV->setEnabled(true);
    strip.UV_Change->setEnabled(true);
  }
  return UVList::Listed;
}

void OnlinePanel::ShowUV() {
  const std::string name = SelectedUV();
  if (name.empty() || win_.CurNode < 0) return;
  const int node = win_.CurNode;
  mainwin::DriveRead read(win_, node);
  float v = 0;
  if (!read.Ask([&]() { v = win_.Link.NewValueOf(node, name); })) {
    ShowUVNotAnswering(read);
    return;
  }
  win_.StatStrip->UV_PV->setText(QString::fromStdString(rt::CStrSingle(v)));
}

void OnlinePanel::ShowUVNotAnswering(const mainwin::DriveRead& read) {
  const auto refill = [this]() {
    const StatStrip& s = *win_.StatStrip;
    if (!s.isHidden() && s.CurrentCaption() == "Variables") RefreshUV();
  };
  // A move that leaves the tab shown (a button, a box) has it read again.
  if (read.Ended()) return win_.RefillAfterMove(read.Node(), refill);
  StatStrip& strip = *win_.StatStrip;
  // The names read before the silence may be stale: none is shown as if read.
  strip.UV_Select->clear();
  auto* line = new QListWidgetItem(QString::fromStdString(read.NotAnswering() + "."));
  line->setFlags(Qt::ItemIsEnabled);  // a message, not a variable to pick
  strip.UV_Select->addItem(line);
  strip.UV_PV->clear();
  strip.DeleteUV->setEnabled(false);
  strip.UV_Change->setEnabled(false);
  win_.AwaitAnswer(read.Node(), refill);
}

bool OnlinePanel::UVToldSilent(int node) {
  if (!win_.Answers.Silent(node)) return false;
  mainwin::DriveRead read(win_, node);
  read.Ask([] {});  // refused at once: the read fails without a request
  ShowUVNotAnswering(read);
  return true;
}

void OnlinePanel::UV_Select_Click() {
  if (SelectedUV().empty()) return;
  StatStrip& strip = *win_.StatStrip;
  strip.AddUV->setEnabled(true);
  strip.DeleteUV->setEnabled(true);
  strip.UV_Change->setEnabled(true);
  strip.UV_PV->clear();
  ShowUV();
}

void OnlinePanel::AddUV_Click() {
  if (!DriveSelected()) return;
  talvero::Prompter& ask = talvero::ThePrompter();
  const int node = win_.CurNode;
  const auto tell = [&ask](const std::string& text) {
    ask.Message({text, kUVDefineTitle, talvero::Buttons::Ok, talvero::Icon::None, 0});
  };
  // Known silent: told before a name is asked for.
  if (UVToldSilent(node)) return tell(mainwin::DriveRead::NotAnswering(node) + ".");
  const auto answer = ask.Input("Name of New User Variable?", kUVDefineTitle, "");
  if (!answer || answer->empty()) return;
  const talvero::online::UVNameCheck check = talvero::online::CheckUVName(*answer);
  if (!check.ok()) return tell(check.refusal);
  mainwin::DriveRead read(win_, node, mainwin::DriveRead::Write("The variable " + check.name, true));
  std::string free;
  if (read.Ask([&]() { free = win_.Link.Info(node, 4, check.name); }) && free != "N")
    return tell("Cannot define " + check.name + " as it already exists.");
  read.Sending();
  read.Ask([&]() { win_.Link.AddUVName(node, check.name); });
  if (read.Failed()) {
    // The read told which variable may not have reached the drive.
    ShowUVNotAnswering(read);
    return;
  }
  // The drive acknowledges a name it refuses too: only its list tells. A
  // list the user's move cut short, or one the drive fell silent during,
  // tells nothing of the name.
  if (RefreshUV() != UVList::Listed) return;
  const QListWidget& names = *win_.StatStrip->UV_Select;
  for (int i = 0; i < names.count(); ++i)
    if (names.item(i)->text().toStdString() == check.name) return;
  tell("The drive did not keep the variable " + check.name + ".");
}

void OnlinePanel::DeleteUV_Click() {
  const std::string name = SelectedUV();
  if (name.empty() || !DriveSelected() || UVToldSilent(win_.CurNode)) return;
  const talvero::Answer a = talvero::ThePrompter().Message(
      {talvero::AboutDrive(win_.GetDriveNameByNode(win_.CurNode), win_.CurNode, "Delete " + name + " ? "),
       "Delete User Variable...", talvero::Buttons::OkCancel, talvero::Icon::None, 0});
  if (a != talvero::Answer::Ok) return;
  mainwin::DriveRead read(win_, win_.CurNode, mainwin::DriveRead::Write("The deletion of " + name));
  if (!read.Ask([&]() { win_.Link.DelUVName(read.Node(), name); })) {
    ShowUVNotAnswering(read);
    return;
  }
  RefreshUV();
}

void OnlinePanel::UV_Change_Click() {
  const std::string name = SelectedUV();
  if (name.empty() || !DriveSelected()) return;
  const std::string e = win_.StatStrip->UV_NV->text().toStdString();
  if (!Syntax::IsValidExpression(e)) {
    talvero::ThePrompter().Message({"A valid expression (without any spaces) is required.", "Talvero",
                                    talvero::Buttons::Ok, talvero::Icon::Critical, 0});
    return;
  }
  if (const std::string tooLong = talvero::online::UVValueTooLong(name, e); !tooLong.empty()) {
    talvero::ThePrompter().Message({tooLong, "Talvero", talvero::Buttons::Ok, talvero::Icon::Critical, 0});
    return;
  }
  mainwin::DriveRead read(win_, win_.CurNode, mainwin::DriveRead::Write(name + " = " + e));
  if (!read.Ask([&]() { win_.Link.Exec(read.Node(), "!" + name + "=" + e); })) {
    ShowUVNotAnswering(read);
    return;
  }
  ShowUV();
}
