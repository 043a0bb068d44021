// The E-stop stays live under the program's message boxes and questions: a
// click on it stops every drive while the box is open, and the box is never
// over it. Every other input to the main window is dropped as a modal box
// drops it, then and after. Boxes over a modal window of the program stay
// modal. The real boxes are shown and the input made as the window system
// makes it, through the window, where a modal window blocks it.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "app/tests/read_window_fixture.h"
#include "mainwin/about.h"
#include "platform/ui/qt/qt_prompter.h"
#include "platform/ui/qt/shown_box.h"

namespace {

using talvero::sim::Family;

class BoxOverWindowTest : public ReadWindowTest {
 protected:
  void ThreeDrives() {
    ReadWindowTest::ThreeDrives();
    app::InstallBoxes(boxes, *win);
    talvero::SetPrompter(&boxes);
  }
  void TearDown() override {
    boxWatch_.stop();
    EXPECT_FALSE(onBox_) << "the box a step waited for never opened";
    talvero::SetPrompter(&prompter);
    ReadWindowTest::TearDown();
  }
  size_t Stops(int node) const {
    const std::vector<std::string> r = sim.Requests(node);
    return size_t(std::count(r.begin(), r.end(), "\x1B"));
  }
  std::vector<size_t> StopsOfAll() const { return {Stops(1), Stops(2), Stops(5)}; }

  // Runs `act` inside the loop of the next box of the prompter that opens,
  // which it answers. A box no step waits for, or one left open, fails the
  // test and is closed, so it cannot hang it.
  void WhenBox(std::function<void(QWidget*)> act) {
    onBox_ = std::move(act);
    if (boxWatch_.isActive()) return;
    QObject::connect(&boxWatch_, &QTimer::timeout, [this] {
      QWidget* box = talvero::ShownBox();
      auto* message = qobject_cast<QMessageBox*>(box);
      auto* input = qobject_cast<QInputDialog*>(box);
      if ((!message && !input) || box == handling_) return;
      if (!onBox_) {
        ADD_FAILURE() << "a box no step waits for: " << (message ? message->text() : input->labelText()).toStdString();
        static_cast<QDialog*>(box)->reject();
        return;
      }
      handling_ = box;
      std::exchange(onBox_, nullptr)(box);
      if (!handling_ || !box->isVisible()) return;
      ADD_FAILURE() << "the step left its box open";
      static_cast<QDialog*>(box)->reject();
    });
    boxWatch_.start(5);
  }
  // Input through the window system.
  static void SystemClick(QWidget* w, QPoint at = {}, bool twice = false) {
    QWindow* top = w->window()->windowHandle();
    const QPoint p = top->mapFromGlobal(w->mapToGlobal(at.isNull() ? w->rect().center() : at));
    if (twice) QTest::mouseDClick(top, Qt::LeftButton, {}, p);
    else QTest::mouseClick(top, Qt::LeftButton, {}, p);
  }
  static void SystemKey(QWidget* w, Qt::Key key) { QTest::keyClick(w->window()->windowHandle(), key); }
  QRect EStopRect() const { return {win->BrakeAll->mapToGlobal(QPoint(0, 0)), win->BrakeAll->size()}; }

  talvero::QtPrompter boxes;

 private:
  std::function<void(QWidget*)> onBox_;
  QPointer<QWidget> handling_;
  QTimer boxWatch_;
};

// Delete All User Variables' question and the drive name's question: the
// E-stop reaches every drive while the box is open; a click, double click or
// key on the tree, Run, a menu's shortcut and the window's close do nothing,
// then or after; the box keeps the keys and answers as before.
TEST_F(BoxOverWindowTest, UnderABoxOnlyTheEStopTakesInput) {
  const struct Case {
    const char* name;
    const char* item;
    std::function<void(QWidget*)> answer;
    std::string sent;
  } cases[] = {
      {"Delete All User Variables' question", "AA_KillUV",
       [](QWidget* box) {
         auto* question = qobject_cast<QMessageBox*>(box);
         ASSERT_NE(question, nullptr);
         SystemClick(question->button(QMessageBox::Ok));
       },
       "v*"},
      {"the drive name's question", "AA_DriveName",
       [](QWidget* box) {
         auto* question = qobject_cast<QInputDialog*>(box);
         ASSERT_NE(question, nullptr);
         question->setTextValue("Spindle");
         SystemKey(box, Qt::Key_Return);
       },
       "\x1DSpindle"},
  };
  ThreeDrives();
  ASSERT_FALSE(win->BtnRS->isHidden());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click("#1");
    win->Sys->setFocus();
    const bool numbers = win->SpStepNumbers->isChecked();
    sim.ClearLog();
    std::vector<size_t> stopsWhileOpen;
    bool activeBox = false, openAfterStop = false;
    size_t sentByInput = 0;
    std::string highlightedWhileOpen;
    WhenBox([&](QWidget* box) {
      activeBox = QApplication::activeWindow() == box && box->isAncestorOf(QApplication::focusWidget());
      SystemClick(win->BrakeAll);
      stopsWhileOpen = StopsOfAll();
      openAfterStop = box->isVisible();
      const size_t before = sim.Log().size();
      SystemClick(win->Sys->viewport(), win->Sys->visualItemRect(ItemOf("#2")).center());
      SystemClick(win->Sys->viewport(), win->Sys->visualItemRect(ItemOf("#2")).center(), true);
      SystemKey(win.get(), Qt::Key_Down);
      SystemClick(win->BtnRS);
      Choose(win->SpStepNumbers);
      CloseButton(win.get());
      Settle();
      sentByInput = sim.Log().size() - before;
      highlightedWhileOpen = Highlighted();
      c.answer(box);
    });
    win->Item(c.item)->trigger();
    EXPECT_TRUE(activeBox) << "the box has the keys";
    EXPECT_EQ(stopsWhileOpen, (std::vector<size_t>{1, 1, 1}));
    EXPECT_TRUE(openAfterStop);
    EXPECT_EQ(sentByInput, 0u);
    EXPECT_EQ(highlightedWhileOpen, "#1");
    const std::vector<std::string> toDrive1 = sim.Requests(1);
    EXPECT_NE(std::find(toDrive1.begin(), toDrive1.end(), c.sent), toDrive1.end()) << "the answer's request";
    EXPECT_EQ(talvero::ShownBox(), nullptr);
    // Nothing made under the box is handed on once it is answered.
    const size_t answered = sim.Log().size();
    const std::string highlighted = Highlighted();
    Settle();
    EXPECT_EQ(sim.Log().size(), answered);
    EXPECT_EQ(Highlighted(), highlighted);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->SpStepNumbers->isChecked(), numbers);
    EXPECT_EQ(Commands(1, "\x08\x09"), std::vector<std::string>{}) << "no Run";
  }
}

// The box's frame clear of the E-stop, wholly on the screen, with the main
// window small enough that a box centred over it would cover the E-stop.
TEST_F(BoxOverWindowTest, NoBoxCoversTheEStop) {
  ThreeDrives();
  const QRect screen = win->screen()->availableGeometry();
  for (const QSize size : {QSize(640, 480), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    win->resize(size);
    win->move(screen.topLeft() + QPoint(10, 10));
    Settle();
    QRect frame, centred;
    WhenBox([&](QWidget* box) {
      frame = box->frameGeometry();
      centred = QRect(QPoint(), frame.size());
      centred.moveCenter(win->frameGeometry().center());
      SystemKey(box, Qt::Key_Escape);
    });
    win->Item("AA_KillUV")->trigger();
    ASSERT_TRUE(centred.intersects(EStopRect())) << "a box centred over the window would cover the E-stop";
    EXPECT_FALSE(frame.intersects(EStopRect()));
    EXPECT_TRUE(screen.contains(frame));
  }
}

// Over the main window the box leaves the E-stop live; over a modal window
// of the program, or with the E-stop hidden (off-line), it is modal as ever.
TEST_F(BoxOverWindowTest, ABoxIsModalWhereTheEStopIsNotShownOrAWindowIsModal) {
  ThreeDrives();
  const struct Case {
    const char* name;
    bool aboutOpen, estopHidden, live;
  } cases[] = {
      {"over the main window", false, false, true},
      {"over the About window", true, false, false},
      {"with the E-stop hidden", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win->BrakeAll->setVisible(!c.estopHidden);
    sim.ClearLog();
    bool modal = false;
    talvero::Answer answer = talvero::Answer::Ok;
    WhenBox([&](QWidget* box) {
      modal = QApplication::activeModalWidget() == box;
      win->BrakeAll->setVisible(true);
      SystemClick(win->BrakeAll);
      SystemKey(box, Qt::Key_Escape);
    });
    const auto show = [&] {
      answer = talvero::ThePrompter().Message({"Delete it?", "Talvero", talvero::Buttons::YesNo,
                                               talvero::Icon::Question, 0});
    };
    if (c.aboutOpen) {
      QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<About*>(about), nullptr);
        show();
        qobject_cast<QDialog*>(about)->accept();
      });
      win->Help_About->trigger();
    } else {
      show();
    }
    Settle();
    EXPECT_EQ(modal, !c.live);
    EXPECT_EQ(StopsOfAll(), std::vector<size_t>(3, c.live ? 1 : 0));
    EXPECT_EQ(answer, talvero::Answer::No) << "Esc";
    FinishStops();
  }
}

}  // namespace
