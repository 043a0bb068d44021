/*
 * Tests the Qt help display against help files written into temporary folders. Each display test
 * builds a HelpService over its folder and installs the Qt display under an owner widget. It then
 * finds the viewer windows among the owner's children by object name and checks their topic,
 * visibility and transient parent. The search test drives a HelpIndexDialog with typed keys, with
 * a scripted prompter expecting the message for a word that lists no topic.
 */
#include "platform/ui/qt/help_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/ui/qt/help_index_dialog.h"
#include "platform/ui/scripted_prompter.h"

namespace talvero {
namespace {

TEST(HelpViewer, TopicsShowAsPlainTextAndReuseTheirWindow) {
  QTemporaryDir dir;
  QFile f(dir.path() + "/talvero.help");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The topic text holds markup tags, so the expectation below checks that the text comes back
  // exactly as written.
  f.write("[7001] Contents\nStart <b>here</b>.\n[8001] Drive Setup\nWire it.\n[8002] Motion\nMove.\n");
  f.close();
  QWidget owner;
  HelpService help(dir.path().toStdString());
  InstallQtHelpDisplay(help, &owner);
  ASSERT_TRUE(help.ShowHelpContents());
  auto* main = owner.findChild<HelpViewer*>("HelpMain");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(main->TopicTitle(), "Contents");
  EXPECT_EQ(main->TopicText(), "Start <b>here</b>.");

  ASSERT_TRUE(help.ShowStepHelp(8001));
  ASSERT_TRUE(help.ShowStepHelp(8002));
  // Two step topics in a row leave a single HelpStep window showing the second one, while the main
  // window keeps Contents.
  auto steps = owner.findChildren<HelpViewer*>("HelpStep");
  ASSERT_EQ(steps.size(), 1);
  EXPECT_EQ(steps[0]->TopicTitle(), "Motion");
  EXPECT_EQ(main->TopicTitle(), "Contents");
}

// A help file of a few topics in a folder of its own.
class HelpFiles {
 public:
  HelpFiles() {
    QFile f(dir_.path() + "/talvero.help");
    if (f.open(QIODevice::WriteOnly))
      f.write("[7001] Contents\nkeywords: overview\nStart.\n"
              "[1005] Home the axis\nkeywords: home; move\nHomes it.\n"
              "[1201] CDLY - Current Loop Delay\nkeywords: current loop delay\nDelay.\n"
              "[1202] IMAX - Current Limit\nkeywords: current limit\nLimit.\n");
  }
  std::string Dir() const { return dir_.path().toStdString(); }

 private:
  // Removed with its folder when the HelpFiles goes, so each test reads a fresh file.
  QTemporaryDir dir_;
};

// Runs what a modal dialog's user does while it shows, then closes it.
void WhileModal(QDialog& dialog, const std::function<void()>& inside) {
  // With zero delay, the lambda runs only after exec() has started the dialog's own loop, so the
  // dialog is shown and modal while inside runs; reject then ends exec.
  QTimer::singleShot(0, &dialog, [&dialog, inside]() {
    inside();
    dialog.reject();
  });
  dialog.exec();
}

TEST(HelpViewer, OneAskedFromAModalDialogTakesInputAboveIt) {
  HelpFiles files;
  QWidget owner;
  owner.show();
  HelpService help(files.Dir());
  InstallQtHelpDisplay(help, &owner);
  // Once from the main window, then from a modal editor: the same window.
  ASSERT_TRUE(help.ShowHelpPopup(1005));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QDialog editor(&owner);
    bool shown = false, closed = false, editorStays = false;
    WhileModal(editor, [&]() {
      ASSERT_TRUE(help.ShowHelpPopup(1005));
      auto* popup = owner.findChild<HelpViewer*>("HelpPopup");
      ASSERT_NE(popup, nullptr);
      shown = popup->isVisible() && popup->TopicTitle() == "Home the axis";
      EXPECT_EQ(popup->windowHandle()->transientParent(), editor.windowHandle()) << "shown above the editor";
      // A real mouse click, rather than a call, shows that the popup takes input while the editor
      // is modal.
      QTest::mouseClick(popup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
      closed = !popup->isVisible();
      editorStays = editor.isVisible();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed) << "its Close took the click";
    EXPECT_TRUE(editorStays);
  }
}

TEST(HelpViewer, TheSearchListsTopicsForTheUserToPick) {
  HelpFiles files;
  HelpService help(files.Dir());
  const std::optional<HelpFile> file = help.Load();
  ASSERT_TRUE(file);
  const HelpSearch search(*file);
  ScriptedPrompter prompter;
  SetPrompter(&prompter);
  struct Case {
    const char* typed;
    std::vector<QString> keywords, topics;
    std::optional<int> chosen;  // Display with no topic picked
  } cases[] = {
      {"current", {"current limit", "current loop delay"}, {"IMAX - Current Limit", "CDLY - Current Loop Delay"},
       std::nullopt},
      {"home", {"home"}, {"Home the axis"}, 1005},
      {"zzz", {}, {}, std::nullopt},
  };
  // "current" lists two topics and none is picked, so Display leaves Chosen empty; "home" lists
  // one, chosen as 1005; "zzz" lists none and brings the message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HelpIndexDialog dialog(nullptr, search, "");
    QTest::keyClicks(dialog.Word(), c.typed);
    std::vector<QString> keywords, topics;
    for (int i = 0; i < dialog.Keywords()->count(); ++i) keywords.push_back(dialog.Keywords()->item(i)->text());
    for (int i = 0; i < dialog.Topics()->count(); ++i) topics.push_back(dialog.Topics()->item(i)->text());
    EXPECT_EQ(keywords, c.keywords);
    EXPECT_EQ(topics, c.topics);
    // The expectation is set before the click that shows the message.
    if (c.topics.empty()) prompter.ExpectMessage("No help topic is listed under \"zzz\".", Answer::Ok);
    dialog.DisplayButton()->click();
    EXPECT_EQ(dialog.Chosen(), c.chosen);
    EXPECT_EQ(dialog.result(), c.chosen ? QDialog::Accepted : QDialog::Rejected);
    // Row 1 is the second topic listed, CDLY at 1201; pressing Display again must choose it over
    // the first.
    if (c.topics.size() > 1) {
      dialog.Topics()->setCurrentRow(1);
      dialog.DisplayButton()->click();
      EXPECT_EQ(dialog.Chosen(), 1201) << "the one the user picked";
    }
  }
  // Every scripted message must have been shown; the prompter is then uninstalled so that later
  // tests do not see it.
  EXPECT_TRUE(prompter.AllShown());
  SetPrompter(nullptr);
}

}  // namespace
}  // namespace talvero
