#include "platform/ui/qt/qt_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "platform/ui/qt/print_target.h"
#include "platform/ui/qt/shown_box.h"
#include "platform/ui/scripted_prompter.h"

namespace talvero {
namespace {

// Runs act on the first box or modal window that appears, from inside its own loop.
void WhenShown(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act]() {
    QWidget* w = ShownBox();
    if (!w) return;
    timer->stop();
    timer->deleteLater();
    act(w);
  });
  timer->start();
}

// Chooses name in dir on the file dialog that opens, after look has read it.
void WhenFileDialog(const QString& dir, const QString& name, std::function<void(QFileDialog*)> look) {
  WhenShown([dir, name, look](QWidget* w) {
    auto* fd = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(fd, nullptr);
    look(fd);
    fd->setDirectory(dir);
    fd->selectFile(name);
    static_cast<QDialog*>(fd)->accept();
  });
}

// Input through the window system, where a modal window blocks it.
void SystemClick(QWidget* w) {
  QWindow* top = w->window()->windowHandle();
  QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFromGlobal(w->mapToGlobal(w->rect().center())));
}
void SystemKey(QWidget* w, Qt::Key key) { QTest::keyClick(w->window()->windowHandle(), key); }

// A main window with its E-stop and one other control, shown.
struct WindowWithEStop : QWidget {
  WindowWithEStop() : estop(new QPushButton("Stop all", this)), other(new QPushButton("Run", this)) {
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(estop);
    lay->addWidget(other);
    other->setFocus();
    resize(300, 200);
    show();
  }
  void Use(QtPrompter& p) {
    p.SetFallbackParent(this);
    p.KeepLive(estop);
  }
  QPushButton *estop, *other;
};

struct BoxCase {
  Buttons buttons;
  QMessageBox::StandardButton press;  // NoButton = close with Escape
  Answer expected;
};

TEST(QtPrompter, MessageBoxAnswersTheButtonPressed) {
  const BoxCase cases[] = {
      {Buttons::Ok, QMessageBox::Ok, Answer::Ok},
      {Buttons::OkCancel, QMessageBox::Cancel, Answer::Cancel},
      {Buttons::OkCancel, QMessageBox::Ok, Answer::Ok},
      {Buttons::YesNo, QMessageBox::No, Answer::No},
      {Buttons::YesNoCancel, QMessageBox::Yes, Answer::Yes},
      {Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry},
      {Buttons::AbortRetryIgnore, QMessageBox::Ignore, Answer::Ignore},
      {Buttons::OkCancel, QMessageBox::NoButton, Answer::Cancel},
      {Buttons::Ok, QMessageBox::NoButton, Answer::Ok},
  };
  // Over no window, and over a window with a live control: the box then
  // blocks nothing but answers the same.
  for (bool live : {false, true}) {
    SCOPED_TRACE(live ? "live control" : "modal");
    QtPrompter p;
    WindowWithEStop main;
    if (live) main.Use(p);
    for (const BoxCase& c : cases) {
      QString seenText, seenTitle;
      Qt::TextFormat format = Qt::AutoText;
      WhenShown([&](QWidget* w) {
        auto* mb = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(mb, nullptr);
        EXPECT_EQ(mb->isModal(), !live);
        seenText = mb->text();
        seenTitle = mb->windowTitle();
        format = mb->textFormat();
        if (c.press == QMessageBox::NoButton) SystemKey(mb, Qt::Key_Escape);
        else SystemClick(mb->button(c.press));
      });
      Answer a = p.Message({"<b>Node 5</b> & co", "Error!", c.buttons, Icon::Critical, 0});
      EXPECT_EQ(a, c.expected) << int(c.buttons) << " " << int(c.press);
      EXPECT_EQ(seenText, "<b>Node 5</b> & co");
      EXPECT_EQ(seenTitle, "Error!");
      EXPECT_EQ(format, Qt::PlainText);
    }
  }
}

// A box over the window leaves its E-stop taking clicks and blocks every
// other control, then and after; a box opened inside it takes the input in
// its turn; a signal's reject of the box shown ends it as Esc does.
TEST(QtPrompter, ABoxLeavesTheLiveControlTakingInputAndBlocksTheRest) {
  QtPrompter p;
  WindowWithEStop main;
  main.Use(p);
  int stops = 0, others = 0;
  QObject::connect(main.estop, &QPushButton::clicked, [&] { ++stops; });
  QObject::connect(main.other, &QPushButton::clicked, [&] { ++others; });
  QWidget *first = nullptr, *second = nullptr, *shownInside = nullptr;
  bool firstOpenAfterClick = false;
  int stopsUnderFirst = 0, stopsUnderSecond = 0;
  Answer inner = Answer::Cancel;
  WhenShown([&](QWidget* box) {
    first = box;
    SystemClick(main.estop);
    SystemClick(main.other);
    QTest::keyClick(main.windowHandle(), Qt::Key_Space);
    stopsUnderFirst = stops;
    WhenShown([&](QWidget* box2) {
      second = box2;
      SystemClick(qobject_cast<QMessageBox*>(first)->button(QMessageBox::Ok));
      firstOpenAfterClick = first->isVisible();
      SystemClick(main.estop);
      stopsUnderSecond = stops;
      SystemKey(box2, Qt::Key_Return);
    });
    inner = p.Message({"Inner", "Talvero", Buttons::YesNo, Icon::Question, 0});
    shownInside = ShownBox();
    qobject_cast<QDialog*>(ShownBox())->reject();
  });
  const Answer outer = p.Message({"Outer", "Talvero", Buttons::OkCancel, Icon::Question, 0});
  QCoreApplication::processEvents();
  EXPECT_EQ(stopsUnderFirst, 1);
  EXPECT_EQ(stopsUnderSecond, 2);
  EXPECT_EQ(others, 0);
  EXPECT_NE(second, first);
  EXPECT_TRUE(firstOpenAfterClick) << "the older box takes no input under the newer";
  EXPECT_EQ(inner, Answer::Yes);
  EXPECT_EQ(shownInside, first);
  EXPECT_EQ(outer, Answer::Cancel);
  EXPECT_EQ(ShownBox(), nullptr);
}

// A window manager places a new window as it maps it (centred over its
// parent, say), after the box was put clear of the E-stop: the box is kept
// off the E-stop again once it is placed.
TEST(QtPrompter, ABoxAWindowManagerPutsOverTheEStopMovesOffItAgain) {
  QtPrompter p;
  WindowWithEStop main;
  main.Use(p);
  QRect boxAt, estopAt;
  WhenShown([&](QWidget* box) {
    // As the window manager maps it: right over the E-stop.
    const QRect e(main.estop->mapToGlobal(QPoint(0, 0)), main.estop->size());
    box->move(e.center() - QPoint(box->width() / 2, 10));
    QTimer::singleShot(400, box, [&, box] {
      boxAt = box->frameGeometry();
      estopAt = QRect(main.estop->mapToGlobal(QPoint(0, 0)), main.estop->size());
      qobject_cast<QDialog*>(box)->reject();
    });
  });
  p.Message({"Asked", "Talvero", Buttons::OkCancel, Icon::Question, 0});
  ASSERT_TRUE(boxAt.isValid());
  EXPECT_FALSE(boxAt.intersects(estopAt)) << "box " << boxAt.x() << "," << boxAt.y() << " " << boxAt.width() << "x"
                                          << boxAt.height();
}

TEST(QtPrompter, MessageAndInputBoxesAreAtLeastAsWideAsTheirWholeTitle) {
  const char* titles[] = {"Talvero", "IRMS: Out of range....", "Delete User Variable...", "New Application...",
                          "Talvero is already open!", "New Application Axis Configuration and Settings..."};
  QtPrompter p;
  for (bool input : {false, true}) {
    for (const char* title : titles) {
      SCOPED_TRACE(std::string(input ? "input " : "message ") + title);
      int width = 0, needed = 0;
      WhenShown([&](QWidget* w) {
        // The title in bold, with room for the title bar's icon and its three
        // buttons (each a bold line high with padding), inside the box's margins.
        QFont bold = w->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const QMargins m = w->layout()->contentsMargins();
        needed = fm.horizontalAdvance(QString::fromUtf8(title)) + 4 * (fm.height() + 8) + 16 + m.left() + m.right();
        width = w->frameGeometry().width();
        static_cast<QDialog*>(w)->reject();
      });
      if (input) p.Input("Name?", title, "");
      else p.Message({"OK", title});
      EXPECT_GE(width, needed);
    }
  }
}

TEST(QtPrompter, InputReturnsTextOrNothingOnCancel) {
  QtPrompter p;
  for (bool accept : {true, false}) {
    WhenShown([&](QWidget* w) {
      auto* dlg = qobject_cast<QInputDialog*>(w);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->labelText(), "Name of new axis:");
      EXPECT_EQ(dlg->textValue(), "X");
      dlg->setTextValue("Lift 2");
      accept ? dlg->accept() : dlg->reject();
    });
    std::optional<std::string> r = p.Input("Name of new axis:", "New Axis...", "X");
    if (accept) EXPECT_EQ(r, std::optional<std::string>("Lift 2"));
    else EXPECT_FALSE(r.has_value());
  }
}

TEST(QtPrompter, SaveDialogAddsDefaultExtensionAndOffersFilters) {
  QTemporaryDir dir;
  QtPrompter p;
  QStringList filters;
  WhenFileDialog(dir.path(), "report", [&](QFileDialog* fd) { filters = fd->nameFilters(); });
  FileDialog d;
  d.title = "Save report as...";
  d.filter = "Reports (*.RTF)|*.RTF";
  d.defaultExt = "RTF";
  std::optional<std::string> r = p.SaveFile(d);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (dir.path() + "/report.RTF").toStdString());
  EXPECT_EQ(filters, QStringList{"Reports (*.RTF *.rtf)"});
}

TEST(QtPrompter, ColoursUseRedInTheLowByte) {
  QtPrompter p;
  QColor initial;
  WhenShown([&](QWidget* w) {
    auto* cd = qobject_cast<QColorDialog*>(w);
    ASSERT_NE(cd, nullptr);
    initial = cd->currentColor();
    cd->setCurrentColor(QColor(1, 2, 3));
    cd->accept();
  });
  std::optional<uint32_t> c = p.PickColour(9639167);  // red 255, green 20, blue 147
  EXPECT_EQ(initial, QColor(255, 20, 147));
  EXPECT_EQ(c, std::optional<uint32_t>(1u | (2u << 8) | (3u << 16)));

  WhenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(p.PickColour(255).has_value());
}

TEST(QtPrompter, PrinterSetupIsFalseWhenCancelled) {
  QtPrompter p;
  bool sawDialog = false;
  WhenShown([&](QWidget* w) {
    sawDialog = qobject_cast<QDialog*>(w) != nullptr;
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_FALSE(p.PrinterSetup());
  EXPECT_TRUE(sawDialog);
}

// Print Setup sets up and prints nothing: its title and button say so. The
// file to print into starts in the working folder and keeps the user's choice.
TEST(QtPrompter, PrintSetupSaysSetUpAndKeepsTheFileChosen) {
  QTemporaryDir dir;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  SetupPrinter().setOutputFormat(QPrinter::NativeFormat);
  SetupPrinter().setOutputFileName("");
  QtPrompter p;
  const QString chosen = dir.path() + "/chosen.pdf";
  struct Seen {
    QString title, button, file;
  };
  const auto open = [&](const QString& type, bool accept) {
    Seen seen;
    WhenShown([&](QWidget* w) {
      seen.title = w->windowTitle();
      if (auto* box = w->findChild<QDialogButtonBox*>()) seen.button = box->button(QDialogButtonBox::Ok)->text();
      auto* name = w->findChild<QLineEdit*>("filename");
      ASSERT_NE(name, nullptr);
      seen.file = name->text();
      if (!type.isEmpty()) name->setText(type);
      if (accept) qobject_cast<QDialog*>(w)->accept();
      else qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(p.PrinterSetup(), accept);
    return seen;
  };
  const Seen first = open(chosen, true);
  EXPECT_EQ(first.title, "Print Setup");
  EXPECT_EQ(first.button, "OK");
  EXPECT_EQ(first.file, QDir(dir.path()).filePath("print.pdf"));
  SetupPrinter().setOutputFormat(QPrinter::NativeFormat);  // a printer chosen after all
  SetupPrinter().setOutputFileName("");
  EXPECT_EQ(open("", false).file, chosen) << "kept for the run";
  QDir::setCurrent(before);
}

// Print Setup as a user does it: "Print to File (PDF)" and a file name.
void WhenPrintSetup(const QString& file) {
  WhenShown([file](QWidget* w) {
    auto* printers = w->findChild<QComboBox*>("printers");
    auto* name = w->findChild<QLineEdit*>("filename");
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(name, nullptr);
    printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
    name->setText(file);
    qobject_cast<QDialog*>(w)->accept();
  });
}

std::optional<QString> Tool(const QString& tool, const QStringList& args) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A print that fails leaves the printer ready for the next set-up and job:
// with nowhere to print, and with a file that cannot be made.
TEST(QtPrompter, AFailedPrintLeavesThePrinterReadyForTheNextSetupAndJob) {
  QTemporaryDir dir;
  QtPrompter p;
  const QString cannot = dir.path() + "/missing/folder/first.pdf";
  for (const QString& first : {QString(), cannot}) {
    SCOPED_TRACE(first.toStdString());
    SetupPrinter().setOutputFormat(QPrinter::NativeFormat);
    SetupPrinter().setPrinterName("");
    if (!first.isEmpty()) SetupPrinter().setOutputFileName(first);
    {
      PrintJob job("first");
      EXPECT_FALSE(job);
      EXPECT_EQ(job.Failure(), first.isEmpty() ? PrinterFailure("", ThePrintService())
                                               : "Unable to print into " + first.toStdString() + ": the folder " +
                                                     dir.path().toStdString() + "/missing/folder does not exist.");
    }
    const QString file = dir.path() + QString("/after-%1.pdf").arg(first.isEmpty() ? "none" : "broken");
    WhenPrintSetup(file);
    ASSERT_TRUE(p.PrinterSetup());
    EXPECT_EQ(SetupPrinter().outputFileName(), file) << "the set-up was taken";
    {
      PrintJob job("second");
      ASSERT_TRUE(job) << job.Failure();
      job.Painter().drawText(200, 200, "after the failure");
    }
    const std::optional<QString> info = Tool("pdfinfo", {file});
    if (!info) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
    EXPECT_TRUE(info->contains(QRegularExpression("Pages:\\s+1\\n"))) << info->toStdString();
    EXPECT_TRUE(Tool("pdftotext", {file, "-"})->contains("after the failure"));
  }
  SetupPrinter().setOutputFileName("");
}

// Print Setup then Print into a file that is there, as a user does it (OK
// clicked): one question whether to replace it, the print's, never the
// dialog's own as well. A file that cannot be written is said at once,
// through the Prompter, and the dialog stays open.
TEST(QtPrompter, PrintSetupLeavesTheReplaceQuestionToThePrint) {
  QTemporaryDir dir;
  const QString there = dir.path() + "/there.pdf";
  const std::string missing = dir.path().toStdString() + "/missing";
  struct Case {
    QString file;
    std::string refused;  // the box at OK; empty: taken
  } cases[] = {
      {there, ""},
      {QString::fromStdString(missing + "/print.pdf"),
       "Unable to print into " + missing + "/print.pdf: the folder " + missing +
           " does not exist. Choose another file."},
  };
  QtPrompter p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    {
      QFile old(there);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    ScriptedPrompter asked;
    if (!c.refused.empty()) asked.ExpectMessage(c.refused, Answer::Ok, "Print Setup");
    // Any box of the toolkit's own, answered Yes as a user would.
    int ownBoxes = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++ownBoxes;
        box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
      }
    });
    watch.start();
    WhenShown([&](QWidget* w) {
      auto* printers = w->findChild<QComboBox*>("printers");
      auto* name = w->findChild<QLineEdit*>("filename");
      ASSERT_NE(printers, nullptr);
      ASSERT_NE(name, nullptr);
      printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
      name->setText(c.file);
      w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      if (w->isVisible()) qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(p.PrinterSetup(), c.refused.empty());
    EXPECT_EQ(asked.Failures(), std::vector<std::string>{});
    if (c.refused.empty()) {
      EXPECT_EQ(SetupPrinter().outputFileName(), there);
      asked.ExpectMessage("there.pdf already exists. Replace it?", Answer::Yes, "Print");
      PrintJob job("replacing");
      ASSERT_TRUE(job) << job.Failure();
      EXPECT_EQ(asked.Failures(), std::vector<std::string>{});
    }
    EXPECT_TRUE(asked.AllShown());
    EXPECT_EQ(ownBoxes, 0);
  }
  SetupPrinter().setOutputFileName("");
  SetupPrinter().setOutputFormat(QPrinter::NativeFormat);
}

// Jobs of one run into a file are pages of that file, in order; a job alone
// replaces it once the user said so.
TEST(QtPrompter, JobsOfOneRunShareTheFileTheyPrintTo) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/run.pdf";
  SetupPrinter().setOutputFormat(QPrinter::PdfFormat);
  SetupPrinter().setOutputFileName(file);
  {
    PrintRun run;
    for (const char* section : {"alpha", "beta", "gamma"}) {
      PrintJob job(section);
      ASSERT_TRUE(job) << job.Failure();
      job.Painter().drawText(200, 200, section);
    }
  }
  const std::optional<QString> info = Tool("pdfinfo", {file});
  if (!info) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
  EXPECT_TRUE(info->contains(QRegularExpression("Pages:\\s+3\\n"))) << info->toStdString();
  const QStringList pages = Tool("pdftotext", {file, "-"})->split('\f');
  ASSERT_GE(pages.size(), 3);
  EXPECT_EQ(pages[0].trimmed(), "alpha");
  EXPECT_EQ(pages[1].trimmed(), "beta");
  EXPECT_EQ(pages[2].trimmed(), "gamma");
  {
    ScriptedPrompter asked;
    asked.ExpectMessage("run.pdf already exists. Replace it?", Answer::Yes, "Print");
    PrintJob job("alone");
    EXPECT_EQ(asked.Failures(), std::vector<std::string>{});
    ASSERT_TRUE(job);
    job.Painter().drawText(200, 200, "alone");
  }
  EXPECT_EQ(Tool("pdftotext", {file, "-"})->trimmed(), "alone");
  SetupPrinter().setOutputFileName("");
  SetupPrinter().setOutputFormat(QPrinter::NativeFormat);
}

TEST(QtPrompter, OpenDialogStartsOnTheChosenFilter) {
  QTemporaryDir dir;
  QFile f(dir.path() + "/line3.app");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QtPrompter p;
  QString filter;
  WhenFileDialog(dir.path(), "line3.app", [&](QFileDialog* fd) { filter = fd->selectedNameFilter(); });
  FileDialog d;
  d.title = "Restore application from...";
  d.filter = "Applications (*.APP)|*.APP|All files (*.*)|*.*";
  d.filterIndex = 2;
  d.fileName = "*.APP";
  d.mustExist = true;
  std::optional<std::string> r = p.OpenFile(d);
  EXPECT_EQ(filter, "All files (*.*)");
  EXPECT_EQ(r, std::optional<std::string>((dir.path() + "/line3.app").toStdString()));
}

}  // namespace
}  // namespace talvero
