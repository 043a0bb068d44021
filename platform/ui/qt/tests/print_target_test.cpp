#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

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

}  // namespace
