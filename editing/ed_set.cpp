/*
 * A modal dialog for the current program's settings: position units, transmission ratio and
 * description. Each show centres it the first time, then refills the fields from the window's
 * current values; choosing a unit rewrites the caption's tail. OK checks the ratio, then stores
 * the settings either in the selected application program or, for a drive, over the link inside a
 * DriveRead that may run window events between tries. The dialog closes accepted only when the
 * store succeeded and the read told the user nothing; OKPressed is set true at OK and false by
 * Cancel, Escape or the close box.
 */
#include "editing/ed_set.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "editing/editor.h"
#include "editing/model/program_settings.h"
#include "editing/model/value_rules.h"
#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "mainwin/model/units_list.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/window_place.h"
#include "runtime/cstr.h"
#include "runtime/text.h"
#include "store/applic.h"

namespace editing {

EdSet::EdSet(MainWin& win) : QDialog(&win), win_(win) {
  setObjectName("EdSet");
  setWindowTitle("Edit Settings...");
  setModal(true);
  Label1 = new QLabel("Units of measure for position: ", this);
  Label1->setObjectName("Label1");
  sel = new QComboBox(this);
  sel->setObjectName("sel");
  // One item per UnitsList entry, in its order, so the box's index matches that list's position;
  // sel->currentIndex() is what a drive write receives.
  for (std::string_view u : talvero::UnitsList) sel->addItem(QString::fromUtf8(u.data(), int(u.size())));
  trans = new QLineEdit(this);
  trans->setObjectName("trans");
  Label2 = new QLabel("motor revolution(s) per", this);
  Label2->setObjectName("Label2");
  Label3 = new QLabel("Internal Description for this program:", this);
  Label3->setObjectName("Label3");
  des = new QLineEdit(this);
  des->setObjectName("des");
  des->setMinimumWidth(320);
  ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  ok->setDefault(true);
  cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(sel, 0, 1);
  grid->addWidget(trans, 1, 0, Qt::AlignRight);
  grid->addWidget(Label2, 1, 1);
  grid->addWidget(Label3, 2, 0, 1, 2);
  grid->addWidget(des, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 2);

  connect(sel, &QComboBox::activated, this, [this] { sel_Click(); });
  connect(ok, &QPushButton::clicked, this, &EdSet::ok_Click);
  connect(cancel, &QPushButton::clicked, this, &EdSet::cancel_Click);
}

int EdSet::FindUU(const std::string& name) { return talvero::FindUU(name); }

// Keeps the caption up to and including its first "per", then appends a space and the units:
// "motor revolution(s) per" with "inch" becomes "motor revolution(s) per inch", and a later "mm"
// gives "motor revolution(s) per mm" because the old tail is cut. Without "per" the whole caption
// is kept.
void EdSet::SetLabel2(const std::string& units) {
  const std::string caption = Label2->text().toStdString();
  const size_t per = caption.find("per");
  const std::string head = per == std::string::npos ? caption : caption.substr(0, per + 3);
  Label2->setText(QString::fromStdString(head + " " + units));
}

// Runs on every show, so edits left after an earlier Cancel are replaced by the window's values.
void EdSet::Form_Activate() {
  des->setText(QString::fromStdString(win_.PgmDescription));
  trans->setText(QString::fromStdString(rt::CStrSingle(win_.Transmission)));
  // A drive keeps no description: only an application program's is edited.
  des->setEnabled(win_.AppSelected);
  // Exact, case-sensitive match; an unlisted unit name leaves the box's earlier choice while the
  // caption still shows the window's name.
  const int i = sel->findText(QString::fromStdString(win_.UnitsName), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) sel->setCurrentIndex(i);
  SetLabel2(win_.UnitsName);
}

void EdSet::sel_Click() { SetLabel2(sel->currentText().toStdString()); }

void EdSet::ok_Click() {
  // Set before the ratio check, so it stays true when the check fails and the dialog remains open.
  OKPressed = true;
  const std::string ratio = rt::Trim(trans->text().toStdString());
  if (!talvero::TransmissionRatio(ratio)) {
    talvero::ThePrompter().Critical("The transmission ratio must be a positive number.");
    return;
  }
  if (win_.AppSelected) {
    Editor* ed = Editor::Of(win_);
    // Prefers the editor's selected application slot; without an installed editor it uses the
    // window's current application.
    Applic* app = ed ? ed->SelectedApp() : win_.CurApplic;
    if (!app) return;
    const auto stored = app->UpdateSettings(int16_t(win_.CurPgm), des->text().toStdString(), ratio,
                                            sel->currentText().toStdString());
    // A failed store shows its error and keeps the dialog open with the user's entries.
    if (!stored) {
      talvero::ThePrompter().Critical(stored.error);
      return;
    }
  } else {
    // Its buttons wait while window events run between a request's tries.
    setEnabled(false);
    bool stored = false;
    bool told = false;
    {
      mainwin::DriveRead::Options options;
      options.owner = this;
      // Never ended unsaid: the read tells when they may not have reached the drive.
      options.write = "The program settings";
      mainwin::DriveRead read(win_, win_.CurNode, std::move(options));
      // Every request of the write goes through read.Ask, so the read's tries and waits cover each
      // step.
      stored = talvero::WriteProgramSettings(win_.Link, win_.CurNode, win_.CurPgmName, ratio, sel->currentIndex(),
                                             [&](const std::function<void()>& r) { return read.Ask(r); });
      told = read.Told();
    }
    setEnabled(true);
    // Stays open when the read told the user something or the write failed, so the dialog never
    // closes as if saved.
    if (told || !stored) return;
  }
  done(QDialog::Accepted);
}

void EdSet::cancel_Click() {
  OKPressed = false;
  done(QDialog::Rejected);
}

// Escape and the close box count as Cancel: nothing is written.
void EdSet::reject() {
  OKPressed = false;
  QDialog::reject();
}

void EdSet::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centring only at the first show keeps any later position the user gave it.
  if (!placed_) {
    placed_ = true;
    talvero::CentreOnScreen(*this);
  }
  Form_Activate();
}

}  // namespace editing
