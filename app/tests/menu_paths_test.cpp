// The help topics and the README name the program's menus as the program
// has them: every menu path ("File -> Set up Communications... -> Off-line")
// is there item by item, every quoted command ("Copy Program To...") is an
// item of some menu, and every menu spoken of by name is one.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "mainwin/tests/sim_window_fixture.h"
#include "platform/help/help_file.h"
#include "platform/ui/qt/window_factory.h"
#include "reports/pr.h"
#include "reports/print_app.h"
#include "scope/scope.h"

namespace {

QString Caption(const QAction* a) { return a->text().remove('&'); }

// A text to check, and what it is called in a failure.
struct Text {
  std::string where;
  QString text;
};

class MenuPathsTest : public SimWindowTest {
 protected:
  void Install(MainWin& w) override { app::InstallSubsystems(w); }

  // The menus whose items a path starts from: the main window's menu bar,
  // the scope's chart menu and the report window's menu bar.
  std::vector<QList<QAction*>> Bars() {
    talvero::WindowFactory& wf = talvero::TheWindowFactory();
    auto* scope = qobject_cast<scope::Scope*>(wf.Window("Scope"));
    auto* print = qobject_cast<reports::PrintApp*>(wf.Window("PrintApp"));
    EXPECT_NE(scope, nullptr);
    EXPECT_NE(print, nullptr);
    if (!scope || !print) return {};
    return {win->menuBar()->actions(), scope->ASPlot->actions(), print->Report().MenuBar->actions()};
  }

  // Every caption of every menu of those windows, the tree's menus among them.
  QStringList AllCaptions() {
    QStringList all;
    std::vector<QObject*> owners{win.get()};
    talvero::WindowFactory& wf = talvero::TheWindowFactory();
    owners.push_back(wf.Window("Scope"));
    owners.push_back(&qobject_cast<reports::PrintApp*>(wf.Window("PrintApp"))->Report());
    for (QObject* o : owners)
      for (const QMenu* m : o->findChildren<QMenu*>())
        for (const QAction* a : m->actions()) all << Caption(a);
    return all;
  }

  // The failures of one text.
  std::vector<std::string> Check(const Text& t, const std::vector<QList<QAction*>>& bars,
                                 const QStringList& captions) {
    std::vector<std::string> failures;
    const auto fail = [&](const QString& what) { failures.push_back(t.where + ": " + what.toStdString()); };
    QString text = t.text;
    // A quoted command is an item of some menu; it is no path, even when
    // its caption holds an arrow.
    static const QRegularExpression quoted("\"([^\"\\n]*\\.\\.\\.)\"");
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (!captions.contains(m.captured(1))) fail("no menu has \"" + m.captured(1) + "\"");
      text.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), ' '));
    }
    // Each arrow belongs to a path that starts with an item of a bar; a path
    // written with ">" is one too.
    const QString arrow = " -> ";
    text.replace(" > ", arrow);
    for (qsizetype at = text.indexOf(arrow); at >= 0;) {
      const QString before = text.left(at);
      const QAction* item = nullptr;
      for (const QList<QAction*>& bar : bars)
        for (const QAction* a : bar)
          if (before.endsWith(Caption(a)) && (!item || Caption(a).size() > Caption(item).size())) item = a;
      if (!item) {
        fail("no menu starts the path at \"" + text.mid(std::max<qsizetype>(0, at - 30), 60).simplified() + "\"");
        at = text.indexOf(arrow, at + 1);
        continue;
      }
      QString path = Caption(item);
      qsizetype pos = at;
      while (text.mid(pos, arrow.size()) == arrow) {
        pos += arrow.size();
        const QMenu* menu = item->menu();
        const QAction* next = nullptr;
        for (const QAction* a : menu ? menu->actions() : QList<QAction*>{})
          if (!Caption(a).isEmpty() && text.mid(pos).startsWith(Caption(a)) &&
              (!next || Caption(a).size() > Caption(next).size()))
            next = a;
        if (!next) {
          fail(path + " has no item \"" + text.mid(pos, 30).simplified() + "...\"");
          break;
        }
        path += arrow + Caption(next);
        pos += Caption(next).size();
        item = next;
      }
      at = text.indexOf(arrow, pos);
    }
    // A menu spoken of by name: a menu of a bar, or one of the windows' own.
    static const QRegularExpression spoken("([A-Za-z']+) menu\\b");
    const std::map<QString, QString> owned{{"drive's", "AAMenu"}, {"scope's", "ASPlot"}};
    for (auto it = spoken.globalMatch(text); it.hasNext();) {
      const QString word = it.next().captured(1);
      if (QStringList{"the", "The", "a", "A", "its", "their"}.contains(word)) continue;
      bool known = false;
      for (const QList<QAction*>& bar : bars)
        for (const QAction* a : bar) known |= Caption(a) == word;
      if (auto o = owned.find(word); o != owned.end()) {
        known = win->findChild<QMenu*>(o->second) ||
                talvero::TheWindowFactory().Window("Scope")->findChild<QMenu*>(o->second);
      }
      if (!known) fail("names \"the " + word + " menu\", which is no menu");
    }
    return failures;
  }
};

std::optional<QString> Read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(f.readAll());
}

TEST_F(MenuPathsTest, EveryMenuTheHelpAndTheReadmeNameIsThere) {
  ASSERT_TRUE(Start());
  const std::vector<QList<QAction*>> bars = Bars();
  ASSERT_EQ(bars.size(), 3u);
  const QStringList captions = AllCaptions();
  ASSERT_TRUE(captions.contains("File -> Axis Memory...")) << "the tree's menus are built";

  std::vector<Text> texts;
  const std::optional<QString> help = Read(QString(std::getenv("TALVERO_BIN")) + "/talvero.help");
  ASSERT_TRUE(help);
  const talvero::HelpFile file = talvero::HelpFile::Parse(help->toStdString());
  for (const talvero::HelpTopic& t : file.Topics())
    texts.push_back({"topic " + std::to_string(t.context), QString::fromStdString(t.text)});
  const std::optional<QString> readme = Read(TALVERO_README);
  ASSERT_TRUE(readme);
  texts.push_back({"README.md", *readme});

  // The check finds what it is for: a wrong item, a wrong start, a menu
  // that is not there, a quoted command no menu has.
  const std::pair<const char*, const char*> wrong[] = {
      {"Choose File -> Set up Communications... -> use COM9.", "use COM9"},
      {"Use Edit -> Cut Program Step(s).", "Edit has no item"},
      {"Use Wizards > Axis Set Up...", "Wizards has no item"},
      {"Open Tools -> Options.", "no menu starts the path"},
      {"Choose the serial port in the port menu.", "the port menu"},
      {"Right-click for \"Copy Everything To...\".", "Copy Everything To..."},
  };
  for (const auto& [text, failure] : wrong) {
    const std::vector<std::string> f = Check({"sample", text}, bars, captions);
    ASSERT_EQ(f.size(), 1u) << text;
    EXPECT_NE(f[0].find(failure), std::string::npos) << f[0];
  }

  int paths = 0;
  for (const Text& t : texts) {
    paths += int(t.text.count(" -> "));
    for (const std::string& f : Check(t, bars, captions)) ADD_FAILURE() << f;
  }
  EXPECT_GE(paths, 20) << "the help and the README name their menus by path";
}

}  // namespace
