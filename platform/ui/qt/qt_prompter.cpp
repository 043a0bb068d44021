#include "platform/ui/qt/qt_prompter.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "platform/ui/qt/file_filter.h"
#include "platform/ui/qt/input_target.h"
#include "platform/ui/qt/plain_text.h"
#include "platform/ui/qt/print_target.h"
#include "platform/ui/qt/shown_box.h"
#include "platform/ui/qt/title_width.h"
#include "platform/ui/qt/window_place.h"

namespace talvero {

namespace {

struct ButtonMap {
  QMessageBox::StandardButton qt;
  Answer answer;
};

std::vector<ButtonMap> ButtonsOf(Buttons b) {
  using B = QMessageBox;
  switch (b) {
    case Buttons::Ok: return {{B::Ok, Answer::Ok}};
    case Buttons::OkCancel: return {{B::Ok, Answer::Ok}, {B::Cancel, Answer::Cancel}};
    case Buttons::YesNo: return {{B::Yes, Answer::Yes}, {B::No, Answer::No}};
    case Buttons::YesNoCancel:
      return {{B::Yes, Answer::Yes}, {B::No, Answer::No}, {B::Cancel, Answer::Cancel}};
    case Buttons::RetryCancel: return {{B::Retry, Answer::Retry}, {B::Cancel, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
      return {{B::Abort, Answer::Abort}, {B::Retry, Answer::Retry}, {B::Ignore, Answer::Ignore}};
  }
  return {{B::Ok, Answer::Ok}};
}

QMessageBox::Icon IconOf(Icon i) {
  switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// What closing the box with Escape or its close button means.
Answer EscapeAnswer(Buttons b) {
  switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Cancel;
  }
}

// The input a modal box keeps from the windows it blocks.
bool IsUserInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
      return true;
    case QEvent::MouseMove:
      return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton;
    case QEvent::Close:
      // Only the window system's: a window that closes itself is no input.
      return e->spontaneous();
    default:
      return false;
  }
}

// While a box is open without blocking the main window, every window but the
// newest box (and what it opens) and the live controls is blocked as a modal
// box blocks it: the input is dropped, never held.
class BoxShield : public QObject {
 public:
  BoxShield(QDialog& box, const std::vector<QPointer<QWidget>>& live, QEventLoop& loop)
      : box_(box), live_(live), loop_(loop) {
    qApp->installEventFilter(this);
  }
  ~BoxShield() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == &box_ && e->type() == QEvent::Hide) loop_.quit();
    // A modal window opened meanwhile blocks the others itself.
    if (QApplication::activeModalWidget()) return false;
    if (e->type() == QEvent::WindowActivate) {
      KeepActive(watched);
      return false;
    }
    if (!IsUserInput(e) || Passes(watched)) return false;
    if (e->type() == QEvent::Close) e->ignore();
    else e->accept();
    return true;
  }

 private:
  bool InBox(const QWidget* w) const {
    const QWidget* box = OpenBox();
    for (const QWidget* top = w->window(); top;
         top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
      if (top == box) return true;
    return false;
  }
  bool PassesWidget(const QWidget* w) const {
    for (const QPointer<QWidget>& c : live_)
      if (c && c->isVisible() && (c == w || c->isAncestorOf(w))) return true;
    return InBox(w);
  }
  bool Passes(QObject* target) const {
    return InputPasses(target, [this](const QWidget* w) { return PassesWidget(w); });
  }
  // A click on the E-stop lets a window manager activate the main window:
  // the box takes the keys again, as a modal one keeps them.
  void KeepActive(QObject* watched) {
    if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow() ||
        InBox(static_cast<QWidget*>(watched)))
      return;
    QTimer::singleShot(0, &box_, [] {
      QWidget* box = OpenBox();
      if (box && !QApplication::activeModalWidget() && QApplication::activeWindow() != box) box->activateWindow();
    });
  }

  QDialog& box_;
  const std::vector<QPointer<QWidget>>& live_;
  QEventLoop& loop_;
};

}  // namespace

QtPrompter::QtPrompter() = default;
QtPrompter::~QtPrompter() = default;

QWidget* QtPrompter::Parent() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return fallbackParent_;
}

void QtPrompter::KeepLive(QWidget* control) { live_.emplace_back(control); }

namespace {
// Long enough for a window manager to have mapped and framed a new window.
constexpr int kPlacedMs = 150;
}  // namespace

int QtPrompter::Run(QDialog& box) {
  std::vector<QWidget*> shown;
  for (const QPointer<QWidget>& c : live_)
    if (c && c->isVisible()) shown.push_back(c);
  if (shown.empty() || QApplication::activeModalWidget()) return box.exec();
  static qulonglong opened = 0;
  box.setWindowModality(Qt::NonModal);
  box.setProperty(kOpenBoxProperty, ++opened);
  QEventLoop loop;
  // Installed last, it sees the input before any other filter.
  BoxShield shield(box, live_, loop);
  auto keepOff = [&box, shown]() {
    for (QWidget* c : shown) KeepWindowOff(box, QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
  };
  box.show();
  keepOff();
  // A window manager places a new window as it maps it, and only then is its
  // frame known: the box is kept off the live controls again once it has.
  QTimer::singleShot(kPlacedMs, &box, keepOff);
  box.raise();
  box.activateWindow();
  if (box.isVisible()) loop.exec(QEventLoop::DialogExec);
  return box.result();
}

Answer QtPrompter::Message(const MessageBox& box) {
  QMessageBox mb(Parent());
  mb.setWindowTitle(ToQ(box.title));
  mb.setTextFormat(Qt::PlainText);
  mb.setText(ToQ(BoxText(box.text)));
  mb.setIcon(IconOf(box.icon));
  std::vector<ButtonMap> map = ButtonsOf(box.buttons);
  std::vector<QPushButton*> buttons;
  for (const ButtonMap& m : map) buttons.push_back(mb.addButton(m.qt));
  size_t def = box.defaultButton >= 0 && size_t(box.defaultButton) < buttons.size()
                   ? size_t(box.defaultButton) : 0;
  mb.setDefaultButton(buttons[def]);
  // The box sizes itself to its text and buttons alone; a strut across its
  // layout keeps it as wide as its title needs, however it resizes.
  if (auto* grid = qobject_cast<QGridLayout*>(mb.layout()))
    grid->addItem(new QSpacerItem(WidthForTitle(mb.windowTitle(), mb.font()), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  Run(mb);
  QAbstractButton* clicked = mb.clickedButton();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (clicked == buttons[i]) return map[i].answer;
  return EscapeAnswer(box.buttons);
}

std::optional<std::string> QtPrompter::Input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
  QInputDialog dialog(Parent());
  dialog.setWindowTitle(ToQ(title));
  dialog.setLabelText(ToQ(prompt));
  dialog.setTextValue(ToQ(defaultText));
  // Its layout holds it to its contents' size; the prompt sets the width.
  if (auto* label = dialog.findChild<QLabel*>()) label->setMinimumWidth(WidthForTitle(dialog.windowTitle(), dialog.font()));
  if (Run(dialog) != QDialog::Accepted) return std::nullopt;
  return FromQ(dialog.textValue());
}

std::optional<std::string> QtPrompter::RunFileDialog(const FileDialog& d, bool save) {
  QFileDialog fd(Parent(), ToQ(d.title));
  fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  fd.setFileMode(save ? QFileDialog::AnyFile
                      : (d.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  if (save && !d.confirmOverwrite) fd.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters;
  for (const std::string& e : ConvertFileFilter(d.filter).entries) filters << ToQ(e);
  if (!filters.isEmpty()) {
    fd.setNameFilters(filters);
    int idx = d.filterIndex - 1;
    if (idx >= 0 && idx < filters.size()) fd.selectNameFilter(filters[idx]);
  }
  if (!d.defaultExt.empty()) fd.setDefaultSuffix(ToQ(d.defaultExt));
  // A wildcard "file name" is the legacy way to preset the filter; it is no name.
  if (!d.fileName.empty() && d.fileName.find('*') == std::string::npos) {
    QFileInfo fi(ToQ(d.fileName));
    if (fi.isDir()) fd.setDirectory(fi.absoluteFilePath());
    else fd.selectFile(ToQ(d.fileName));
  }
  if (fd.exec() != QDialog::Accepted) return std::nullopt;
  QStringList files = fd.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return FromQ(files.first());
}

std::optional<std::string> QtPrompter::OpenFile(const FileDialog& dialog) {
  return RunFileDialog(dialog, false);
}

std::optional<std::string> QtPrompter::SaveFile(const FileDialog& dialog) {
  return RunFileDialog(dialog, true);
}

std::optional<uint32_t> QtPrompter::PickColour(uint32_t initialRgb) {
  QColor initial(int(initialRgb & 0xFF), int((initialRgb >> 8) & 0xFF), int((initialRgb >> 16) & 0xFF));
  QColor c = QColorDialog::getColor(initial, Parent());
  if (!c.isValid()) return std::nullopt;
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

namespace {

// The print asks before it replaces a file, when it prints (Print Setup only
// names it), so the dialog's own question would be a second one. OK says
// here, through the Prompter, what keeps the file from being written, and
// lets the dialog check the rest with its file field out of the way.
void CheckFileOnOk(QPrintDialog& dlg, QDialogButtonBox& box, QLineEdit& file) {
  QObject::disconnect(&box, SIGNAL(accepted()), &dlg, nullptr);
  QObject::connect(&box, &QDialogButtonBox::accepted, &dlg, [&dlg, &file]() {
    const bool toFile = file.isEnabled();
    if (toFile) {
      if (const std::string why = FileUnwritableReason(file.text()); !why.empty()) {
        ThePrompter().Message({"Unable to print into " + FromQ(file.text()) + ": " + why + ". Choose another file.",
                               "Print Setup", Buttons::Ok, Icon::Exclamation, 0});
        return;
      }
      file.setEnabled(false);
    }
    if (!QMetaObject::invokeMethod(&dlg, "_q_checkFields")) dlg.accept();
    if (toFile) file.setEnabled(true);
  });
}

}  // namespace

bool QtPrompter::PrinterSetup() {
  QPrintDialog dlg(&SetupPrinter(), Parent());
  // The dialog sets the printer up; it prints nothing.
  dlg.setWindowTitle("Print Setup");
  // The file to print into starts in the working folder and stays what the
  // user last chose, for as long as the program runs.
  static QString fileChosen;
  auto* file = dlg.findChild<QLineEdit*>("filename");
  if (auto* box = dlg.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText("OK");
    if (file) CheckFileOnOk(dlg, *box, *file);
  }
  if (file && SetupPrinter().outputFileName().isEmpty())
    file->setText(fileChosen.isEmpty() ? QDir::current().filePath("print.pdf") : fileChosen);
  if (dlg.exec() != QDialog::Accepted) return false;
  if (file && !file->text().isEmpty()) fileChosen = file->text();
  return true;
}

}  // namespace talvero
