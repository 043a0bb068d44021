// A drive's status view clicked while another drive's status is shown, the
// clicked drive just fallen silent: through the real window and its event
// loop, the click made as the window system makes it.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QToolButton>

#include "app/tests/read_window_fixture.h"
#include "mainwin/drive_read.h"

namespace {

using talvero::sim::Family;
using talvero::sim::FaultRule;

class StatusFollowsSelectionTest : public ReadWindowTest {
 protected:
  // Every text the strip holds on any of its pages, with what the window shows.
  std::string StripTexts() const {
    const StatStrip& s = *win->StatStrip;
    return Shown() + Items(s.FaultList) + s.InputsFrame->title().toStdString() + "|" +
           s.OutputsFrame->title().toStdString() + "|" + s.UV_PV->text().toStdString();
  }
  // What covers the whole of the strip's page shown; "" when nothing does.
  std::string PaneCover() const {
    QWidget* page = win->StatStrip->currentWidget();
    for (QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (l->isVisible() && l->geometry().contains(page->rect())) return l->text().toStdString();
    return "";
  }
  bool AnyLampLit() const {
    const StatStrip& s = *win->StatStrip;
    for (const Lamp* l : s.IN)
      if (l->Colour() != Lamp::Unlit()) return true;
    for (const Lamp* l : s.OUT)
      if (l->Colour() != Lamp::Unlit()) return true;
    return false;
  }
  bool AnyRunButtonShown() const {
    for (QToolButton* b : win->DriveButtons())
      if (!b->isHidden()) return true;
    return false;
  }
};

// Through drive 1's tries its pane says it does not answer and counts them,
// nothing of drive 2 shows under drive 1's item, and no run button shows a
// state drive 1 did not report; after them the pane says it does not answer.
TEST_F(StatusFollowsSelectionTest, ASilentDrivesStatusNeverShowsTheDriveSelectedBefore) {
  const std::string liftFault = "Lift overheated", liftVariable = "LIFTVAR";
  struct Case {
    const char* tab;
    int index;
    std::string drive2Shows;                 // what drive 2's page shows of it
    std::function<std::string()> pageSays;   // what the page says after the tries
  };
  const StatStrip* s = nullptr;
  const Case cases[] = {
      {"General", kGeneral, "Node: 2 is", [&] { return s->GS_stat->text().toStdString(); }},
      {"Faults", kFaults, liftFault, [&] { return Items(s->FaultList); }},
      {"IO", kIO, "", [&] { return s->InputsFrame->title().toStdString(); }},
      {"Variables", kVariables, liftVariable, [&] { return Items(s->UV_Select); }},
  };
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  talvero::sim::SimDrive& lift = AddDrive(2, Family::TAU, "KV110i", "Lift");
  lift.SetFaultText(3, liftFault);
  lift.RaiseFault(3);
  lift.SetInputs(0x1F);
  ASSERT_TRUE(lift.DefineUserVariable(liftVariable));
  auto namesDrive2 = [&](const std::string& t) {
    for (const std::string& n : {std::string("Node 2"), std::string("Node: 2"), liftFault, liftVariable})
      if (t.find(n) != std::string::npos) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Fresh();
    s = win->StatStrip;
    ClickItem("SS2");
    ClickTab(c.index);
    Settle();
    ASSERT_EQ(win->StatStrip->CurrentCaption().toStdString(), c.tab);
    if (c.index == kIO) ASSERT_TRUE(AnyLampLit());
    else ASSERT_NE(StripTexts().find(c.drive2Shows), std::string::npos) << StripTexts();
    ASSERT_FALSE(win->BtnRS->isHidden()) << "drive 2's run state shows";

    sim.AddFault(FaultRule::Silent(1));
    sim.ClearLog();
    std::vector<std::string> counted, covered;
    std::string drive2During;
    bool lampLit = false, buttonShown = false;
    pump = [&] {
      if (sim.Requests(1).empty()) return;  // drive 1 has not been asked yet
      if (namesDrive2(StripTexts())) drive2During = StripTexts();
      lampLit = lampLit || AnyLampLit();
      buttonShown = buttonShown || AnyRunButtonShown();
      const std::string bar = win->Mon1[1]->text().toStdString();
      if (bar.find(": try ") == std::string::npos || (!counted.empty() && counted.back() == bar)) return;
      counted.push_back(bar);
      covered.push_back(PaneCover());
    };
    ClickItem("SS1");
    pump = nullptr;
    Settle();

    std::vector<std::string> tries;
    for (int k = 2; k <= win->Link.Retries; ++k) tries.push_back(mainwin::DriveRead::Trying(1, k, win->Link.Retries));
    EXPECT_EQ(counted, tries) << "the status bar counts the first request's tries";
    EXPECT_EQ(covered, counted) << "the pane says what the status bar says";
    EXPECT_EQ(drive2During, "") << "drive 2's status under drive 1's item";
    EXPECT_FALSE(lampLit) << "a lamp shows drive 2's I/O";
    EXPECT_FALSE(buttonShown) << "a run button shows a state drive 1 did not report";

    EXPECT_EQ(Highlighted(), "SS1");
    EXPECT_EQ(win->CurNode, 1);
    EXPECT_NE(c.pageSays().find("Node 1 does not answer"), std::string::npos) << c.pageSays();
    EXPECT_EQ(PaneCover(), "") << "nothing covers the page once the tries end";
    EXPECT_FALSE(namesDrive2(StripTexts())) << StripTexts();
    EXPECT_EQ(StripTexts().find(": try "), std::string::npos) << StripTexts();
    EXPECT_FALSE(AnyLampLit());
    EXPECT_FALSE(AnyRunButtonShown());
  }
}

}  // namespace
