#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <optional>
#include <unistd.h>

#include "platform/files/tests/file_kinds.h"
#include "platform/ui/qt/print_target.h"
#include "platform/ui/scripted_prompter.h"

namespace {

TEST(PrintTarget, TestJobsBecomeNumberedPdfFiles) {
  QTemporaryDir dir;
  talvero::PdfPrintTarget pdf(dir.path());
  talvero::SetPrintTarget(&pdf);
  for (int pages : {1, 2}) {
    talvero::PrintJob job(QString("Job %1").arg(pages));
    ASSERT_TRUE(job);
    QPainter& p = job.Painter();
    for (int i = 0; i < pages; ++i) {
      if (i) job.Printer()->newPage();
      p.drawText(100, 100, QString("page %1").arg(i + 1));
    }
  }
  talvero::SetPrintTarget(nullptr);
  EXPECT_EQ(pdf.Jobs(), 2);
  EXPECT_EQ(pdf.Titles(), (QStringList{"Job 1", "Job 2"}));
  for (int n : {1, 2}) {
    QFile f(pdf.JobPath(n));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
    EXPECT_TRUE(f.read(5) == "%PDF-");
  }
}

TEST(PrintTarget, PrintedDateTimeKeepsTheSeconds) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(talvero::PrintedDateTime({2026, 12, 9, 4, 14, 5, 33}).toStdString(), "12/9/26 2:05:33 PM");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(talvero::PrintedDateTime({2026, 12, 9, 4, 14, 5, 33}).toStdString(), "09.12.26 14:05:33");
  QLocale::setDefault(QLocale::system());
}

// Print Setup's "Print to File (PDF)": a file that is there is replaced only
// when the user says so, as a save dialog asks, whether one job prints alone
// or a run of several; where the file went is told once, when it is written.
TEST(PrintTarget, AFileThereIsReplacedOnlyWhenTheUserSaysSoAndWhereItWentIsTold) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("print.pdf");
  QPrinter& setup = talvero::SetupPrinter();
  setup.setOutputFormat(QPrinter::PdfFormat);
  setup.setOutputFileName(file);
  QStringList told;
  talvero::SetPrintedToFile([&](const QString& path) { told << path; });
  const talvero::MessageBox question{"print.pdf already exists. Replace it?", "Print", talvero::Buttons::YesNo,
                                     talvero::Icon::Exclamation, 1};
  const auto old = [&]() {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("old") == 3;
  };
  const auto content = [&]() {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  struct Case {
    bool run;
    talvero::Answer answer;
  } cases[] = {{false, talvero::Answer::No}, {false, talvero::Answer::Yes},
               {true, talvero::Answer::No},  {true, talvero::Answer::Yes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.run ? "run" : "alone") + (c.answer == talvero::Answer::Yes ? ", Yes" : ", No"));
    ASSERT_TRUE(old());
    told.clear();
    talvero::ScriptedPrompter prompter;
    prompter.ExpectBox(question, c.answer);
    const bool yes = c.answer == talvero::Answer::Yes;
    if (c.run) {
      talvero::PrintRun run("Run");
      EXPECT_EQ(bool(run), yes);
      for (int i = 0; i < 2; ++i) {
        talvero::PrintJob job(QString("Job %1").arg(i));
        EXPECT_EQ(bool(job), yes);
        EXPECT_EQ(job.Declined(), !yes);
        EXPECT_EQ(job.Failure(), "") << "nothing to tell";
        if (job) job.Painter().drawText(100, 100, "page");
      }
      EXPECT_TRUE(told.isEmpty()) << "told once the file is written";
    } else {
      talvero::PrintJob job("Alone");
      EXPECT_EQ(bool(job), yes);
      EXPECT_EQ(job.Declined(), !yes);
      EXPECT_EQ(job.Failure(), "");
      if (job) job.Painter().drawText(100, 100, "page");
    }
    EXPECT_EQ(prompter.Failures(), std::vector<std::string>{});
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(content().startsWith("%PDF-"), yes);
    EXPECT_EQ(told, yes ? QStringList{file} : QStringList{});
  }
  // A file not there yet is made without a question, and told once for a run.
  QFile::remove(file);
  told.clear();
  {
    talvero::PrintRun run("Run");
    for (int i = 0; i < 3; ++i) {
      talvero::PrintJob job(QString("Job %1").arg(i));
      ASSERT_TRUE(job) << job.Failure();
      job.Painter().drawText(100, 100, "page");
    }
    EXPECT_TRUE(told.isEmpty());
  }
  EXPECT_TRUE(content().startsWith("%PDF-"));
  EXPECT_EQ(told, QStringList{file});
  talvero::SetPrintedToFile(nullptr);
  setup.setOutputFileName("");
  setup.setOutputFormat(QPrinter::NativeFormat);
}

// A print service as a test sets it: running or not, with its printers.
class FakeService : public talvero::PrintService {
 public:
  FakeService(State state, QStringList printers) : state_(state), printers_(std::move(printers)) {}
  State Now() const override { return state_; }
  QStringList Printers() const override { return printers_; }

 private:
  State state_;
  QStringList printers_;
};

// Jobs meant for a printer of the print service, written as PDF files.
class ServicePrinterTarget : public talvero::PdfPrintTarget {
 public:
  ServicePrinterTarget(const QString& folder, QString printer) : PdfPrintTarget(folder), printer_(std::move(printer)) {}
  std::optional<QString> Printer() const override { return printer_; }

 private:
  QString printer_;
};

// A print on a printer says why it cannot start where the service tells,
// before any page is made, and prints where the service can take it.
TEST(PrintTarget, APrintThePrintServiceCannotTakeSaysWhy) {
  using State = talvero::PrintService::State;
  const std::string toFile =
      "Start it, or print into a file: choose \"Print to File (PDF)\" with File -> Print Setup...";
  struct Case {
    State state;
    QStringList printers;
    QString printer;
    std::string failure;  // empty: it prints
  } cases[] = {
      {State::NotRunning, {}, "", "Unable to print: the print service is not running. " + toFile},
      {State::NotRunning, {}, "Desk", "Unable to print on Desk: the print service is not running. " + toFile},
      {State::Running, {}, "", talvero::kNoPrinterText},
      {State::Unknown, {}, "", talvero::kNoPrinterText},
      {State::Running, {"Hall"}, "Desk",
       "Unable to print on Desk: the print service has no such printer (any more). Choose one with File -> Print "
       "Setup..."},
      {State::Running, {"Hall", "Desk"}, "Desk", ""},
      {State::Unknown, {}, "Desk", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    SCOPED_TRACE(c.printer.toStdString());
    QTemporaryDir dir;
    ServicePrinterTarget target(dir.path(), c.printer);
    const FakeService service(c.state, c.printers);
    talvero::SetPrintTarget(&target);
    talvero::SetPrintService(&service);
    {
      talvero::ScriptedPrompter prompter;  // nothing to ask
      talvero::PrintJob job("Job");
      EXPECT_EQ(bool(job), c.failure.empty());
      EXPECT_EQ(job.Failure(), c.failure);
      if (job) job.Painter().drawText(100, 100, "page");
      EXPECT_EQ(prompter.Failures(), std::vector<std::string>{});
    }
    talvero::SetPrintService(nullptr);
    talvero::SetPrintTarget(nullptr);
    EXPECT_EQ(target.Jobs(), c.failure.empty() ? 1 : 0) << "no page is made for a printer that cannot print it";
  }
}

// A print into a file that cannot be made says what stops it: the folder,
// or what is there in the file's place.
TEST(PrintTarget, APrintIntoAFileThatCannotBeMadeSaysWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::ExeOther));
  const QString d = dir.path();
  ASSERT_TRUE(QDir(d).mkdir("closed"));
  ASSERT_TRUE(QFile::setPermissions(d + "/closed", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
  ASSERT_TRUE(QDir(d).mkdir("taken.pdf"));
  {
    QFile plain(d + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  const std::string base = d.toStdString();
  struct Case {
    QString file;
    bool asOtherUser;
    std::string failure;
  } cases[] = {
      {d + "/missing/print.pdf", false,
       "Unable to print into " + base + "/missing/print.pdf: the folder " + base + "/missing does not exist."},
      {d + "/plain/print.pdf", false,
       "Unable to print into " + base + "/plain/print.pdf: " + base + "/plain is not a folder."},
      {d + "/taken.pdf", false, "Unable to print into " + base + "/taken.pdf: it is a folder."},
      {d + "/closed/print.pdf", true,
       "Unable to print into " + base + "/closed/print.pdf: the folder " + base +
           "/closed does not allow new files: permission is denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // A failed job leaves a fresh printer in place of the one set up.
    talvero::SetupPrinter().setOutputFormat(QPrinter::PdfFormat);
    talvero::SetupPrinter().setOutputFileName(c.file);
    const auto failure = [&]() {
      talvero::PrintJob job("Job");
      return job ? std::string("printed") : job.Failure();
    };
    // Root writes into any folder: a user's rights are another user's.
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(c.asOtherUser && root ? talvero::testing::AsUser(talvero::testing::kNobody, failure) : failure(),
              c.failure);
  }
  talvero::SetupPrinter().setOutputFileName("");
  talvero::SetupPrinter().setOutputFormat(QPrinter::NativeFormat);
}

}  // namespace
