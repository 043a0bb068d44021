// The status tabs: their dispatch, the status text, the fault history and
// the service reset on a click of the status bar.
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>

#include "link/fault_word.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "online/model/fault_history.h"
#include "online/model/status_panels.h"
#include "online/model/status_text.h"
#include "online/online_panel.h"
#include "platform/clock/clock.h"
#include "platform/ui/prompter.h"
#include "runtime/val.h"

using namespace talvero::online;

// Fills the shown tab by its caption; any other caption is left as it is.
void OnlinePanel::StatStrip_Click(int /*previousTab*/) {
  if (!win_.AxisSelected) return;
  StatStrip& strip = *win_.StatStrip;
  if (strip.isHidden()) return;  // no status node selected: nothing to fill
  // The layout is sized before the tab is filled.
  win_.Form_Resize();
  const QString tab = strip.CurrentCaption();
  if (tab == "General") {
    ShowStatus();
  } else if (tab == "Faults") {
    ShowDiagH();
  } else if (tab == "IO") {
    SetupIOTab();
    ShowIO();
  } else if (tab == "Variables") {
    RefreshUV();
    ShowUV();
    // Hidden and shown again so that both repaint.
    strip.Frame1->hide();
    strip.UV_NV->hide();
    strip.Frame1->show();
    strip.UV_NV->show();
  }
}

// Builds a snapshot of the drive's status word, one fault text for each code in FLT, then VEL and
// RERR. Only when all of these answered is it stamped with the local time and turned into the
// status text. Nodes outside 0 to 31 are not shown.
void OnlinePanel::ShowStatus() {
  if (PopUpShowing()) return;
  const int node = win_.CurNode;
  if (node < 0 || node > 31) return;
  ISP& link = win_.Link;
  DriveStatusSnapshot s;
  s.driveText = win_.GetDriveNameByNode(node);
  s.node = node;
  Pass pass(*this);
  if (!Ask(node, [&]() { s.status = link.Status(node); })) {
    if (!passGivenUp_) ShowStatusNotAnswering(node);
    return;
  }
  // After the first request that fails, the rest is not sent.
  std::string flt, vel, rerr;
  bool answered = Ask(node, [&]() { flt = link.ValueOf(node, "FLT"); });
  for (int code : FaultCodes(flt)) {
    std::string text;
    // A text is pushed even when its request was skipped, but a snapshot with a failure is never
    // shown.
    answered = answered && Ask(node, [&]() { text = link.FaultText(node, uint8_t(code)); });
    s.faultTexts.push_back(text);
  }
  answered = answered && Ask(node, [&]() { vel = link.ValueOf(node, "VEL"); }) &&
             Ask(node, [&]() { rerr = link.ValueOf(node, "RERR"); });
  if (!answered) {
    if (!passGivenUp_) ShowStatusNotAnswering(node);
    return;
  }
  s.velocity = rt::Val(vel);
  s.runTimeFault = rt::Val(rerr);
  const talvero::LocalDateTime d = talvero::TheClock().Now();
  // The clock's local time is shown in the default locale's short format.
  const QDateTime when(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
  s.when = QLocale().toString(when, QLocale::ShortFormat).toStdString();
  statusText_ = talvero::online::StatusText(s);
  // Carriage returns become line breaks for the label.
  win_.StatStrip->GS_stat->setText(QString::fromStdString(statusText_).replace('\r', '\n'));
}

// Reads diagnostic records 0 to 15. Each fault code in a record becomes its own row, and every one
// of those rows shares the record's detail, so FaultDetail stays indexed by row. A record that
// does not parse adds no row.
void OnlinePanel::ShowDiagH() {
  // The node is taken once; the user's next move ends the read.
  const int node = win_.CurNode;
  if (node < 0) return;
  ISP& link = win_.Link;
  QListWidget* list = win_.StatStrip->FaultList;
  Pass pass(*this);
  win_.MousePointer(11);
  list->clear();
  FaultDetail.clear();
  int row = 0;
  const uint64_t moves = win_.Moves();
  for (int k = 0; k <= 15; ++k) {
    talvero::TheClock().ProcessEvents();
    if (win_.Moves() != moves) break;  // the user went elsewhere
    // The bar grows by 16 per record, up to 240 at record 15, and goes back to 0 at the end.
    win_.Prog->setValue(16 * k);
    std::string raw;
    if (!Ask(node, [&]() { raw = link.GetDiag(node, uint8_t(k)); })) {
      if (!passGivenUp_) ShowFaultsNotAnswering(node);
      break;
    }
    const auto record = ParseFaultRecord(raw);
    if (!record) continue;
    const std::string detail = FaultDetailText(*record, win_.IONumberBase);
    bool answered = true;
    for (int code : FaultCodes(record->faults)) {
      std::string text;
      if (!(answered = Ask(node, [&]() { text = link.FaultText(node, uint8_t(code)); }))) break;
      list->addItem(QString::fromStdString(FaultRowText(row, text, record->text)));
      FaultDetail.push_back(detail);
      ++row;
    }
    if (!answered) {
      if (!passGivenUp_) ShowFaultsNotAnswering(node);
      break;
    }
  }
  win_.Prog->setValue(0);
  win_.MousePointer(0);
}

void OnlinePanel::ShowDiagFull() {
  QListWidget* list = win_.StatStrip->FaultList;
  QListWidgetItem* it = list->currentItem();
  if (!it || !it->isSelected()) return;
  const int row = list->row(it);
  // A row with no detail, such as the not-answering line, opens nothing.
  if (row < 0 || size_t(row) >= FaultDetail.size() || FaultDetail[size_t(row)].empty()) return;
  talvero::ThePrompter().Message({FaultDetail[size_t(row)], FaultTitle(it->text().toStdString()),
                                  talvero::Buttons::Ok, talvero::Icon::Information, 0});
}

void OnlinePanel::FaultList_KeyPress(int keyAscii) {
  // Only the space key opens the detail.
  if (keyAscii == 32) ShowDiagFull();
}

void OnlinePanel::ShowStatusNotAnswering(int node) {
  statusText_ = NotAnswering(node) + ".";
  win_.StatStrip->GS_stat->setText(QString::fromStdString(statusText_));
}

void OnlinePanel::ShowFaultsNotAnswering(int node) {
  QListWidget* list = win_.StatStrip->FaultList;
  list->clear();
  FaultDetail.clear();
  list->addItem(QString::fromStdString(NotAnswering(node) + "."));
  // The empty detail keeps FaultDetail aligned with the list's one row.
  FaultDetail.push_back("");
}

// A drive that just fell silent is shown as not answering without being asked; one that answers
// again is read again. Tabs other than General and Faults are left alone.
void OnlinePanel::FollowAnswering(bool wasAnswering) {
  StatStrip& strip = *win_.StatStrip;
  if (strip.isHidden()) return;
  const int node = win_.CurNode;
  const QString tab = strip.CurrentCaption();
  if (tab == "General") {
    if (wasAnswering) ShowStatusNotAnswering(node);
    else ShowStatus();
  } else if (tab == "Faults") {
    if (wasAnswering) ShowFaultsNotAnswering(node);
    else ShowDiagH();
  }
}

void OnlinePanel::Mon1_Click() {
  // Only in service mode, and never for node 0; whether the reset went out is not looked at, and
  // nothing is shown again afterwards.
  if (win_.ServiceMode() && win_.CurNode > 0) Command("Reset", [this](int node) { win_.Link.Reset(node); });
}
