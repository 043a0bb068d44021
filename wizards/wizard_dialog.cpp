/*
 * Shared base of the set-up wizards: exec reads the selected axis before the modal dialog shows,
 * so a read the user ended opens nothing, and a programmatic show not preceded by that read reads
 * it then. A failed page read blanks the page, disables its parts and OK, shows the notice and
 * rereads once the node answers; ShowRead enables them again.
 */
#include "wizards/wizard_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include "mainwin/input_hold.h"
#include "mainwin/main_win.h"
#include "platform/ui/prompter.h"

namespace wizards {

WizardDialog::WizardDialog(MainWin& win, const QString& title, QWidget* parent)
    : QDialog(parent), win_(win), access_(win) {
  setWindowTitle(title);
  setModal(true);
  MtrSelection = new QComboBox(this);
  MtrSelection->setMinimumContentsLength(34);
  ASW_OK = new QPushButton("OK", this);
  ASW_Cancel = new QPushButton("Cancel", this);
  mainwin::InputHold::EndsRead(ASW_Cancel);
  ASW_OK->setDefault(true);
  Notice = new QLabel(this);
  Notice->setObjectName("Notice");
  Notice->hide();
}

void WizardDialog::Connect() {
  connect(MtrSelection, &QComboBox::activated, this, [this]() { MtrSelection_Click(); });
  connect(ASW_OK, &QPushButton::clicked, this, [this]() { ASW_OK_Click(); });
  connect(ASW_Cancel, &QPushButton::clicked, this, [this]() { ASW_Cancel_Click(); });
}

// An index of -1 (no row chosen) or 0 both fill from the axis' present settings; index 2 fills
// from a catalogue row.
void WizardDialog::MtrSelection_Click() { FillData(MtrSelection->currentIndex() < 1); }

int WizardDialog::exec() {
  Form_Activate();
  if (access_.LastReadEnded()) {
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  // Tells showEvent the page was just read, so the show that QDialog::exec triggers does not read
  // it a second time.
  readBeforeShow_ = true;
  const int result = QDialog::exec();
  readBeforeShow_ = false;
  return result;
}

void WizardDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous shows, from the window system, read nothing.
  if (!e->spontaneous() && !readBeforeShow_) Form_Activate();
  readBeforeShow_ = false;
}

void WizardDialog::ShowUnread(const ParamAccess::PageRead& read) {
  if (read.Ended()) return;  // the user moved on: nothing to say
  unread_ = true;
  ClearPage();
  for (QWidget* w : parts_) w->setEnabled(false);
  ASW_OK->setEnabled(false);
  Notice->setText(QString::fromStdString(read.NotAnswering()));
  Notice->show();
  // The QPointer covers a dialog destroyed before the node answers; a hidden dialog is not reread
  // either.
  win_.AwaitAnswer(read.Node(), [d = QPointer<WizardDialog>(this)]() {
    if (d && d->isVisible()) d->Form_Activate();
  }, this);
}

void WizardDialog::ShowRead() {
  unread_ = false;
  for (QWidget* w : parts_) w->setEnabled(true);
  ASW_OK->setEnabled(true);
  Notice->hide();
}

void WizardDialog::LoadMotorList(std::span<const std::string> fixedRows, bool steppers) {
  MtrSelection->clear();
  for (const std::string& row : fixedRows) MtrSelection->addItem(QString::fromStdString(row));
  if (win_.MotorsRS)
    for (const std::string& apn : MotorNames(*win_.MotorsRS, steppers))
      MtrSelection->addItem(QString::fromStdString(apn));
  // With no row chosen, currentIndex() is -1, which MtrSelection_Click treats as present settings.
  MtrSelection->setCurrentIndex(-1);
}

std::optional<MotorRecord> WizardDialog::ChosenMotor() {
  const std::string apn = MtrSelection->currentText().toStdString();
  std::optional<MotorRecord> motor;
  if (win_.MotorsRS) motor = FindMotor(*win_.MotorsRS, apn);
  if (!motor) {
    talvero::ThePrompter().Plain(MotorMissingText(apn));
    FillData(true);
  }
  return motor;
}

}  // namespace wizards
