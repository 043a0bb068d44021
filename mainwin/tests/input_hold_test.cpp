// The hold of the user's input (mainwin/input_hold.h) on plain widgets: when
// held input is handed on again, and to what.
#include "mainwin/input_hold.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/qt/qt_prompter.h"
#include "platform/ui/qt/shown_box.h"

namespace {

using Scope = mainwin::InputHold::Scope;

// A window of buttons that note their clicks, under a hold of its own.
class HeldInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    new QVBoxLayout(window.get());
    first = Button("first");
    second = Button("second");
    window->show();
  }
  QPushButton* Button(const std::string& name) {
    auto* b = new QPushButton(QString::fromStdString(name), window.get());
    window->layout()->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, [this, name] { clicked.push_back(name); });
    return b;
  }
  static void RunLoop() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  mainwin::InputHold hold;
  std::unique_ptr<QWidget> window;
  QPushButton* first = nullptr;
  QPushButton* second = nullptr;
  std::vector<std::string> clicked;
};

// The tick holds input for its whole pass and each of its reads again: input
// held in one read waits for the pass, and input made between two reads is
// held too.
TEST_F(HeldInputTest, HeldInputIsHandedOnOnlyOnceTheOutermostHoldIsDown) {
  {
    const Scope pass(hold);
    {
      const Scope firstRead(hold);
      QTest::mouseClick(first, Qt::LeftButton);
    }
    RunLoop();  // the pass lets window events run before its next read
    QTest::mouseClick(second, Qt::LeftButton);
    {
      const Scope secondRead(hold);
      RunLoop();
    }
    RunLoop();
    EXPECT_EQ(clicked, std::vector<std::string>{}) << "nothing handled inside the pass";
    EXPECT_TRUE(hold.MovedSinceRaise());
  }
  RunLoop();
  EXPECT_EQ(clicked, (std::vector<std::string>{"first", "second"}));
}

// Input still to be handed on when a hold goes up between two of its events
// (the tick's pass) was made before that hold: it holds it, as a move made
// under it, so the pass ends before it sends anything.
TEST_F(HeldInputTest, InputStillToBeHandedOnWhenAHoldGoesUpIsHeldByIt) {
  {
    const Scope read(hold);
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseClick(second, Qt::LeftButton);
  }
  {
    const Scope pass(hold);
    EXPECT_TRUE(hold.MovedSinceRaise());
    RunLoop();
    EXPECT_EQ(clicked, std::vector<std::string>{});
  }
  RunLoop();
  EXPECT_EQ(clicked, (std::vector<std::string>{"first", "second"}));
}

// Handed on by what the window is then: a control hidden, greyed or gone
// meanwhile takes nothing, and the rest goes on.
TEST_F(HeldInputTest, AControlHiddenGreyedOrGoneMeanwhileTakesNothing) {
  const struct {
    const char* name;
    std::function<void(QPushButton*)> change;
  } cases[] = {
      {"hidden", [](QPushButton* b) { b->hide(); }},
      {"its window hidden", [](QPushButton* b) { b->window()->hide(); }},
      {"greyed", [](QPushButton* b) { b->setEnabled(false); }},
      {"gone", [](QPushButton* b) { delete b; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->show();
    QPushButton* target = Button("target");
    clicked.clear();
    {
      const Scope read(hold);
      QTest::mouseClick(target, Qt::LeftButton);
      QTest::mouseClick(second, Qt::LeftButton);
      c.change(target);
    }
    RunLoop();
    EXPECT_EQ(clicked, window->isVisible() ? std::vector<std::string>{"second"} : std::vector<std::string>{});
  }
}

// A held click whose handler opens a menu or a box: the input held after it
// is not handled while that menu or box is open, nor after it, since the user
// made it without seeing them. A handler that reads (raises a hold of its
// own) is not cut short by the input still to be handed on, which follows
// once it has returned.
TEST_F(HeldInputTest, InputAfterAClickThatOpensAMenuOrABoxIsDropped) {
  QMenu menu;
  menu.addAction("item");
  QDialog box;
  box.setModal(true);
  // The prompter's box over a window whose E-stop stays live blocks nothing itself.
  talvero::QtPrompter boxes;
  boxes.KeepLive(Button("estop"));
  boxes.SetFallbackParent(window.get());
  std::vector<std::string> whileOpen;
  const struct {
    const char* name;
    std::function<void()> onFirst;
    std::vector<std::string> afterwards;
  } cases[] = {
      {"a menu", [&] { menu.popup(first->mapToGlobal(QPoint(2, 2))); }, {"first"}},
      {"a box",
       [&] {
         QTimer::singleShot(0, &box, [&] {
           RunLoop();
           whileOpen = clicked;
           box.reject();
         });
         box.exec();
       },
       {"first"}},
      {"a box that leaves the E-stop live",
       [&] {
         QTimer::singleShot(0, [&] {
           RunLoop();
           whileOpen = clicked;
           static_cast<QDialog*>(talvero::ShownBox())->reject();
         });
         boxes.Message({"Delete it?", "Talvero", talvero::Buttons::YesNo, talvero::Icon::Question, 0});
       },
       {"first"}},
      {"a read",
       [&] {
         const Scope read(hold);
         RunLoop();
         whileOpen = clicked;
         EXPECT_FALSE(hold.MovedSinceRaise()) << "not ended by what the user made after its click";
       },
       {"first", "second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clicked.clear();
    whileOpen.clear();
    auto connection = QObject::connect(first, &QPushButton::clicked, c.onFirst);
    {
      const Scope read(hold);
      QTest::mouseClick(first, Qt::LeftButton);
      QTest::mouseClick(second, Qt::LeftButton);
    }
    RunLoop();
    if (menu.isVisible()) whileOpen = clicked;
    EXPECT_EQ(whileOpen, std::vector<std::string>{"first"}) << "nothing else ran while it was open";
    menu.hide();
    RunLoop();
    EXPECT_EQ(clicked, c.afterwards);
    QObject::disconnect(connection);
  }
}

}  // namespace
