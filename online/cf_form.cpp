/*
 * The configuration dialog for one drive. Open reads the serial number and the configuration words
 * through DriveRead, and fills the check boxes and number boxes from ConfigWords::Show. Set
 * Configuration is enabled only when every read succeeded. CF_OK_Click merges the edited controls
 * with the words read into ConfigList, sends a typed serial number, and closes as Accepted.
 * Cancel, Escape and Initialise clear ConfigList. Perform runs specials A to D; C writes a data
 * capture to a text file and offers another name when writing fails.
 */
#include "online/cf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "mainwin/drive_read.h"
#include "mainwin/long_operation.h"
#include "mainwin/main_win.h"
#include "online/admin_support.h"
#include "online/model/capture_text.h"
#include "online/model/drive_text.h"
#include "platform/clock/clock.h"
#include "platform/files/replacing_file.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/plain_text.h"
#include "runtime/text.h"

namespace online {

namespace {
constexpr const char* kCaptureTitle = "Talvero: Special Capture...";
}

CF_Form::CF_Form(MainWin& win, QWidget* parent) : QDialog(parent), win_(win) {
  setObjectName("CF_Form");
  setWindowTitle("Configure...");

  auto* checks = new QGroupBox(this);
  auto* checkGrid = new QGridLayout(checks);
  for (int i = 0; i < kConfigChecks; ++i) {
    CF_Check[size_t(i)] = new QCheckBox(kConfigCheckTable[size_t(i)].caption, checks);
    CF_Check[size_t(i)]->setObjectName(QString("CF_Check%1").arg(i));
    // The checks fill a column of eight rows before starting the next: check 10 goes to row 2,
    // column 1.
    checkGrid->addWidget(CF_Check[size_t(i)], i % 8, i / 8);
  }

  auto* numbers = new QGridLayout;
  for (int i = 0; i < kConfigBoxes; ++i) {
    CF_Label[size_t(i)] = new QLabel(kConfigBoxLabels[size_t(i)], this);
    CF_Box[size_t(i)] = new QLineEdit(this);
    CF_Box[size_t(i)]->setObjectName(QString("CF_Box%1").arg(i));
    CF_Label[size_t(i)]->setBuddy(CF_Box[size_t(i)]);
    // Each label sits above its box in two columns: box 3 takes column 1, with its label on row 2
    // and the box on row 3.
    numbers->addWidget(CF_Label[size_t(i)], 2 * (i / 2), i % 2);
    numbers->addWidget(CF_Box[size_t(i)], 2 * (i / 2) + 1, i % 2);
  }
  auto* serialLabel = new QLabel("Serial #", this);
  SerialNumber = new QLineEdit(this);
  SerialNumber->setObjectName("SerialNumber");
  serialLabel->setBuddy(SerialNumber);
  numbers->addWidget(serialLabel, 4, 0, 1, 2);
  numbers->addWidget(SerialNumber, 5, 0, 1, 2);

  Spec = new QComboBox(this);
  Spec->setObjectName("Spec");
  Spec->addItems({"A - Special Hardware Calibration", "B - Clear Fault History", "C - Capture Data",
                  "D - Init Drive"});
  // No special is chosen at first, so Perform does nothing until the user picks one.
  Spec->setCurrentIndex(-1);
  DoSpec = new QPushButton("Perform", this);
  DoSpec->setObjectName("DoSpec");
  // With autoDefault off, Enter in a line edit presses none of the dialog's buttons.
  DoSpec->setAutoDefault(false);
  auto* specRow = new QHBoxLayout;
  specRow->addWidget(Spec, 1);
  specRow->addWidget(DoSpec);

  CF_OK = new QPushButton("Set Configuration", this);
  CF_OK->setObjectName("CF_OK");
  CF_Cancel = new QPushButton("Exit Configure", this);
  CF_Cancel->setObjectName("CF_Cancel");
  CF_OK->setAutoDefault(false);
  CF_Cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CF_OK);
  buttons->addWidget(CF_Cancel);

  auto* right = new QVBoxLayout;
  right->addLayout(numbers);
  right->addStretch(1);
  right->addLayout(specRow);

  auto* top = new QHBoxLayout;
  top->addWidget(checks);
  top->addLayout(right, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(buttons);

  connect(CF_OK, &QPushButton::clicked, this, [this]() { CF_OK_Click(); });
  connect(CF_Cancel, &QPushButton::clicked, this, [this]() { CF_Cancel_Click(); });
  connect(DoSpec, &QPushButton::clicked, this, [this]() { DoSpec_Click(); });
}

bool CF_Form::Open(int node) {
  node_ = node;
  ISP& link = win_.Link;
  // The first request that fails ends the reading.
  mainwin::DriveRead read(win_, node);
  std::string serial;
  std::array<std::string, kConfigWords> replies;
  // The serial number's own result is not checked here: Failed() covers every Ask.
  read.Ask([&]() { serial = link.GetSerial(node); });
  for (int i = 0; i < kConfigWords; ++i)
    if (!read.Ask([&]() { replies[size_t(i)] = link.ValueOf(node, ConfigWords::Name(i)); })) break;
  // Ended means the user moved on during the read, so no dialog is shown.
  if (read.Ended()) return false;  // the user moved on: no dialog
  readOk_ = !read.Failed();

  // The words are parsed even after a failure and kept in read_. They are only shown, and OK only
  // enabled, after a full read.
  read_ = ConfigWords::FromReplies(replies);
  // After a failed read the controls show nothing as if it had been read.
  const ConfigView view = readOk_ ? read_.Show() : ConfigView{};
  SerialNumber->setText(talvero::ToQ(readOk_ ? serial : ""));
  for (int i = 0; i < kConfigChecks; ++i) CF_Check[size_t(i)]->setChecked(view.checks[size_t(i)]);
  for (int i = 0; i < kConfigBoxes; ++i) CF_Box[size_t(i)]->setText(talvero::ToQ(view.boxes[size_t(i)]));
  CF_OK->setEnabled(readOk_);
  DoSpec->setEnabled(true);
  tellReadFailed_ = !readOk_;
  return true;
}

// The failed-read box is queued until the dialog is on screen, is told once per Open, and is
// skipped if the dialog closed before the timer fired.
void CF_Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!tellReadFailed_) return;
  tellReadFailed_ = false;
  QTimer::singleShot(0, this, [this]() {
    if (isVisible()) Inform(kReadFailed);
  });
}

ConfigView CF_Form::View() const {
  ConfigView v;
  for (int i = 0; i < kConfigChecks; ++i) v.checks[size_t(i)] = CF_Check[size_t(i)]->isChecked();
  for (int i = 0; i < kConfigBoxes; ++i) v.boxes[size_t(i)] = talvero::FromQ(CF_Box[size_t(i)]->text());
  return v;
}

void CF_Form::CF_OK_Click() {
  // After a failed read nothing is sent, so no partial configuration reaches the drive.
  if (!readOk_) return;
  // An empty serial number would erase the drive's: it is not sent.
  const std::string typed = talvero::FromQ(SerialNumber->text());
  // A serial number of only blanks counts as empty and is not sent.
  const bool sendSerial = !rt::Trim(typed).empty();
  const DriveText serial = ToDriveText(typed, kMaxDriveTextBytes);
  if (sendSerial && !AcceptDriveText(serial, "serial number", kMaxDriveTextBytes)) return;
  // The words read are the base; FromView changes only what the controls now show.
  ConfigList = ConfigWords::FromView(View(), read_).ConfigList();
  // Checked above; the link converts it. A drive found silent here gets one
  // try of the first word, and the caller says what was not set.
  mainwin::DriveRead read(win_, node_);
  if (sendSerial) read.Ask([&]() { win_.Link.SetSerial(node_, typed); });
  done(QDialog::Accepted);
}

void CF_Form::CF_Cancel_Click() {
  ConfigList.clear();
  done(QDialog::Rejected);
}

// Escape and the close button go through Cancel, so ConfigList is cleared.
void CF_Form::reject() { CF_Cancel_Click(); }

void CF_Form::DoSpec_Click() {
  const int chosen = Spec->currentIndex();
  if (chosen < 0) return;
  // The special is chosen by the first letter of the item's text, not by its position in the list.
  const char letter = talvero::FromQ(Spec->itemText(chosen)).front();
  switch (letter) {
    case 'A':
      win_.Link.Special(node_, "A");
      break;
    case 'B':
      if (!ConfirmOk("The fault history of this drive will be cleared...there is NO UNDO!   Continue ?"))
        return;
      win_.Link.Special(node_, "B");
      break;
    case 'C':
      Capture();
      break;
    case 'D':
      // Initialise closes the dialog as Rejected with no configuration. It waits 500 before the
      // tree is searched again.
      if (!ConfirmInitialise(node_)) return;
      win_.Link.Special(node_, "D");
      ConfigList.clear();
      done(QDialog::Rejected);
      win_.Link.GoSleep(500);
      win_.RefreshTree();
      break;
  }
}

void CF_Form::Capture() {
  // A false operation means it could not start, so nothing is read.
  mainwin::LongOperation op(win_, node_);
  if (!op) return;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::current_path(ec);
  // If the working folder cannot be found, the bare file name is used.
  const std::string path = ec ? std::string(kCaptureFile) : (dir / kCaptureFile).string();
  // The drive gives its capture once: a file that can't take it is refused
  // before the drive is asked.
  talvero::ReplacingFile file(path);
  // Open returns a reason only when the file cannot be made.
  if (const std::optional<std::string> why = file.Open()) {
    Inform("The capture could not be written to " + path + ": " + *why + ". Nothing was read from the drive.",
           kCaptureTitle);
    return;
  }
  win_.MousePointer(11);
  setCursor(Qt::WaitCursor);
  DoSpec->setEnabled(false);
  // The capture's 200 replies follow one request: no status poll may come between.
  win_.TStat->stop();
  // Lets events already queued run before the long request goes out.
  talvero::TheClock().ProcessEvents();
  const std::string data = win_.Link.SpecialCap(node_);
  win_.TStat->start();
  win_.MousePointer(0);
  unsetCursor();
  DoSpec->setEnabled(true);
  // A capture of any other length is refused and the file is not committed.
  if (data.size() != kCaptureBytes) {
    Inform("Failed to capture data; got " + std::to_string(data.size()) + " bytes of 3200", kCaptureTitle);
  } else {
    const std::string text = CaptureText(data);
    std::optional<std::string> why = file.Write(text);
    // Commit runs only after a successful Write. A reason from either one leads to the offer of
    // another name.
    if (!why) why = file.Commit();
    if (why) SaveCaptureElsewhere(path, *why, text);
  }
  talvero::TheClock().ProcessEvents();
}

void CF_Form::SaveCaptureElsewhere(std::string path, std::string why, const std::string& text) {
  talvero::Prompter& ask = talvero::ThePrompter();
  // Repeats until the user says No, cancels the file dialog, or a write succeeds. Each new failure
  // is offered again with the new path and reason.
  for (;;) {
    const talvero::MessageBox offer{"The capture could not be written to " + path + ": " + why +
                                        ". Save it under another name?",
                                    kCaptureTitle, talvero::Buttons::YesNo, talvero::Icon::Exclamation};
    if (ask.Message(offer) != talvero::Answer::Yes) return;
    talvero::FileDialog d;
    d.title = "Save the capture as";
    d.filter = "*.TXT|*.TXT";
    d.defaultExt = "TXT";
    d.fileName = kCaptureFile;
    d.confirmOverwrite = true;
    const std::optional<std::string> other = ask.SaveFile(d);
    if (!other) return;
    const std::optional<std::string> failed = talvero::WriteWholeFile(*other, text);
    if (!failed) return;
    path = *other;
    why = *failed;
  }
}

}  // namespace online
