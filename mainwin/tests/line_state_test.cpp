// The status bar says when the program is off-line: chosen, started so, a
// port that would not open, or a line that went away once its box was told;
// a port opened again clears it.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <functional>

#include "mainwin/splash.h"
#include "mainwin/tests/sim_window_fixture.h"

namespace {

using talvero::Answer;
using talvero::sim::Family;

class LineStateTest : public SimWindowTest {
 protected:
  std::string Panel() const { return win->Mon1[0]->text().toStdString(); }
};

TEST_F(LineStateTest, TheStatusBarSaysOffLineWhileNoPortIsOpen) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(Start());  // the saved port is 0: off-line from the start
  const std::string version = win->SplashWindow()->Info->text().toStdString();
  ASSERT_FALSE(version.empty());
  const std::string onLine = " " + version + " ", offLine = " Off-line  |  " + version + " ";
  const auto runEvents = [this] {
    QElapsedTimer t;
    t.start();
    while (!prompter.AllShown() && t.elapsed() < 3000) QCoreApplication::processEvents();
  };
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool offLine;
  } steps[] = {
      {"started off-line", [] {}, true},
      {"COM1 chosen", [this] { win->COM__Click(0); }, false},
      {"off-line chosen", [this] { win->COM_OL_Click(); }, true},
      {"COM1 chosen again", [this] { win->COM__Click(0); }, false},
      {"a port that will not open",
       [this] {
         prompter.ExpectMessage("Couldn't open COM9. Please select another.\n\nThere is no such port.", Answer::Ok,
                                "Error!");
         win->COM__Click(8);
       },
       true},
      {"COM1 chosen once more", [this] { win->COM__Click(0); }, false},
      {"the adapter pulled, its box told",
       [&] {
         port->HangUp();
         win->Link.Status(1);  // the request that notices
         EXPECT_EQ(Panel(), onLine) << "on line until the box says otherwise";
         prompter.ExpectMessage(
             "COM1 (/dev/ttySIM0) is gone: the device was removed or switched off. Off-line mode selected.",
             Answer::Ok, "Error!");
         runEvents();
       },
       true},
      {"COM1 chosen after the adapter came back", [this] { win->COM__Click(0); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(win->Link.theHandle() == 0, s.offLine);
    EXPECT_EQ(Panel(), s.offLine ? offLine : onLine);
  }
}

}  // namespace
