// The scope window: its menus and panels, capture through its keys, clicks
// and timer, closing, layout, the cursor read-out and the plot colours.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "runtime/cstr.h"

#include "scope/tests/scope_fixture.h"
#include "wizards/tests/silent_drive_fixture.h"

namespace {

using scope::CaptureState;

// Each entry is objectName=text, so an action with no object name, such as a submenu entry, shows
// as =caption.
QStringList Captions(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions()) out << a->objectName() + "=" + a->text();
  return out;
}

TEST_F(ScopeTest, OpensWithTheMenuTreeAndDesignState) {
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(win->ScopeOpen);
  EXPECT_EQ(s->Node, 1);
  EXPECT_EQ(s->Caption(), "KOVscope (Node 1)");
  // 800 by 600 where the screen has room, and wholly on it.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(area.contains(s->frameGeometry()));
  EXPECT_EQ(s->height(), 600);
  EXPECT_LE(s->width(), 800);
  // The window may be narrowed by up to 16 pixels so the frame still fits on screen; the height
  // stays at 600.
  EXPECT_GE(s->width(), 800 - 16) << "narrowed no more than a frame needs";
  EXPECT_EQ(s->ASPlot->objectName(), "ASPlot");
  EXPECT_EQ(Captions(s->ASPlot), (QStringList{"=Plot Options", "=Settings", "Scope_CTM=Hide this Menu"}));
  EXPECT_EQ(s->ASPlot->actions()[0]->menu(), s->PlotOpt);
  EXPECT_EQ(Captions(s->POC), (QStringList{"ColorFG=Foreground...", "ColorBG=Background...", "ColorData=Data...",
                                           "ColorGrid=Grid...", "ColorMarker=Marker..."}));
  EXPECT_EQ(Captions(s->POP), (QStringList{"Print2File=to File...", "Print2Printer=to Printer..."}));
  EXPECT_EQ(s->UPlot->title(), "Upper Plot");
  EXPECT_EQ(s->LPlot->title(), "Lower Plot");
  EXPECT_EQ(s->TBMenu->title(), "Timebase (sec)");
  ASSERT_EQ(s->TB.size(), 15u);
  ASSERT_EQ(s->UPD.size(), 15u);
  EXPECT_EQ(s->TB[14]->text(), "25.0");
  EXPECT_EQ(s->UPD[0]->text(), "Analog Command");
  EXPECT_EQ(s->LPD[14]->text(), "GRF2");
  // On opening, only the first item of each of the three arrays is checked.
  for (auto* items : {&s->TB, &s->UPD, &s->LPD}) {
    EXPECT_TRUE((*items)[0]->isChecked());
    for (size_t i = 1; i < items->size(); ++i) EXPECT_FALSE((*items)[i]->isChecked());
  }
  EXPECT_EQ(Panel(4), "Capture");
  EXPECT_EQ(Panel(5), "Free Run");
  EXPECT_EQ(Panel(6), "1-Shot");
  // The menu is a pop-up only: nothing of it sits in a menu bar.
  EXPECT_TRUE(s->findChildren<QMenuBar*>().isEmpty());
}

TEST_F(ScopeTest, OneCheckedItemPerArray) {
  s->TB[3]->trigger();
  // Choosing the checked item again must not uncheck it; each array always has exactly one checked
  // item.
  s->TB[3]->trigger();  // choosing it again keeps it
  s->UPD_Click(5);
  s->LPD_Click(2);
  // For each array, only the item at its chosen index may be checked, checked case by case.
  for (auto [items, want] : {std::pair{&s->TB, 3}, {&s->UPD, 5}, {&s->LPD, 2}})
    for (size_t i = 0; i < items->size(); ++i) EXPECT_EQ((*items)[i]->isChecked(), int(i) == want) << i;
}

TEST_F(ScopeTest, EnterCapturesWithTheMenusAndDisablesTheSettingsMeanwhile) {
  s->UPD_Click(5);
  s->LPD_Click(9);
  s->TB_Click(2);
  s->SB_PanelClick(5);
  EXPECT_EQ(Panel(5), "Triggered");
  // Return arms a capture; panel 4 then offers Cancel until the capture ends.
  QTest::keyClick(s, Qt::Key_Return);
  EXPECT_EQ(Panel(4), "Cancel");
  EXPECT_EQ(s->GoCapIt->interval(), 100);
  EXPECT_TRUE(s->GoCapIt->isSingleShot());
  EXPECT_EQ(s->GoCapIt->timerType(), Qt::PreciseTimer);
  // The first tick starts the capture, and only then are the settings disabled.
  s->Tick();
  EXPECT_FALSE(s->ScopeSettings->isEnabled());
  // Clicks on panels 5 and 6 are ignored while capturing, so the trigger and repeat modes cannot
  // change mid-capture.
  s->SB_PanelClick(5);
  s->SB_PanelClick(6);
  EXPECT_EQ(Panel(5), "Triggered") << "panels 5 and 6 are locked during a capture";
  EXPECT_EQ(Panel(6), "1-Shot");
  RunTicks();
  EXPECT_EQ(Panel(4), "Capture");
  EXPECT_TRUE(s->ScopeSettings->isEnabled());
  EXPECT_EQ(s->graph->Title(), "Feedback Velocity (system-rev/sec)");
  EXPECT_EQ(s->graph2->Title(), "PID Reference");
  EXPECT_EQ(s->graph->Model().Count(), 250);
  const auto r = sim.Requests(1);
  ASSERT_FALSE(r.empty());
  // The first request to node 1 must match these four bytes exactly, including the embedded
  // zero-free length set by the std::string constructor.
  EXPECT_EQ(r.front(), std::string("\x18\x03\x05\x09", 4));
}

TEST_F(ScopeTest, PanelFourAndTheMiddleButtonStartAndCancel) {
  s->SB_PanelClick(4);
  EXPECT_EQ(Panel(4), "Cancel");
  // Cancelling before the first tick stops the timer, so no request reaches the drive.
  s->SB_PanelClick(4);  // "Cancel" = Esc: disarmed, nothing sent
  EXPECT_EQ(Panel(4), "Capture");
  EXPECT_FALSE(s->GoCapIt->isActive());
  QTest::mouseClick(s->graph2, Qt::MiddleButton);
  EXPECT_EQ(Panel(4), "Cancel");
  s->Tick();
  // After two ticks the start request has been sent and the capture is polling.
  s->Tick();  // the start request is out: polling
  EXPECT_EQ(s->Machine().State(), CaptureState::Polling);
  // Esc on the chart moves the capture to Aborting; panel 4 then ignores clicks until the abort
  // finishes.
  QTest::keyClick(s->graph, Qt::Key_Escape);
  EXPECT_EQ(Panel(4), "Aborting");
  s->SB_PanelClick(4);  // nothing while aborting
  RunTicks();
  EXPECT_EQ(Panel(4), "Capture");
  ASSERT_FALSE(sim.Requests(1).empty());
  EXPECT_EQ(sim.Requests(1).back(), "\x0E");
}

TEST_F(ScopeTest, ARepeatSeriesTakesASettingsChangeThenStopsOnOneShot) {
  s->SB_PanelClick(6);
  EXPECT_EQ(Panel(6), "Repeat");
  // Key code 13 arms the capture the same way the Return key did in the earlier test.
  s->HandleCaptureKey(13);
  ASSERT_TRUE(TickTo(CaptureState::RepeatWait));
  // Between repeats the settings are enabled again, so a change takes effect on the next capture.
  EXPECT_TRUE(s->ScopeSettings->isEnabled());
  s->UPD_Click(7);
  s->Tick();
  ASSERT_TRUE(TickTo(CaptureState::RepeatWait));
  // The upper title follows item 7, which was chosen during the wait; this shows the series
  // applied the change.
  EXPECT_EQ(s->graph->Title(), "Current Reference (amps)");
  s->SB_PanelClick(6);
  RunTicks();
  EXPECT_EQ(Panel(4), "Capture");
  int starts = 0;
  for (const auto& r : sim.Requests(1)) starts += r[0] == '\x0B';
  // Counting requests whose first byte is 0x0B gives the start requests: three captures were begun
  // before the 1-Shot click stopped the series.
  EXPECT_EQ(starts, 3);
}

TEST_F(ScopeTest, AShortBlockLeavesBothChartsAsTheyWere) {
  Capture();
  const std::vector<double> before = s->graph->Model().Y();
  const QString title = s->graph->Title();
  s->UPD_Click(3);
  // The reply for node 1 is cut short, so the capture's data block is incomplete.
  sim.AddFault(talvero::sim::FaultRule::Kind(talvero::sim::FaultKind::ShortReply, 1, std::string("\x0D\x01", 2)));
  prompter.ExpectMessage("Unable to properly acquire data...plot data may be invalid.", talvero::Answer::Ok,
                         "KOVscope");
  Capture();
  // The bad block is thrown away as a whole: the old samples and the old title stay, even though
  // upper item 3 was chosen.
  EXPECT_EQ(s->graph->Model().Y(), before);
  EXPECT_EQ(s->graph->Title(), title);
  EXPECT_TRUE(s->ScopeSettings->isEnabled());
}

// A capture on a drive that does not answer, at the program's tries and
// time-outs on the fake clock: the start request's retry cycle (one try for
// a drive known to be silent) with the window running between tries, then
// nothing more, and the charts keep what they showed.
class SilentScopeTest : public SilentDriveTest<ScopeTest> {};

TEST_F(SilentScopeTest, ACaptureOnASilentDriveEndsAtItsFirstFailedRequest) {
  Capture();
  const std::vector<double> before = s->graph->Model().Y();
  // The run is done twice: first on a drive not yet known to be silent, then on one that is known
  // silent, which gets only one try.
  for (const bool known : {false, true}) {
    const std::string what = known ? "known silent" : "silent for the first time";
    prompter.ExpectMessage("Node 1 does not answer...capture stopped.", talvero::Answer::Ok, "KOVscope");
    const Cost cost = Silent(1, known, [] {}, [&] {
      s->HandleCaptureKey(13);
      RunTicks();
    });
    // Exactly one start request fails, with the cost matching the retry cycle for that case, and
    // no later request is sent.
    ExpectOneFailedRequest(cost, known, std::string("\x0B\x01\x00\x00", 4), what);
    EXPECT_EQ(Panel(4), "Capture") << what;
    EXPECT_TRUE(s->ScopeSettings->isEnabled()) << what;
    EXPECT_EQ(s->graph->Model().Y(), before) << what;
  }
}

TEST_F(ScopeTest, ClosingIsRefusedWhileBusyAndReopensForAnotherNode) {
  // Triggered mode is kept through a close, but Repeat is not, as the checks after the close show.
  s->SB_PanelClick(5);  // Triggered survives the closing
  s->HandleCaptureKey(13);
  // close() returns false while the capture is armed or polling, and the window stays shown.
  EXPECT_FALSE(s->close()) << "armed";
  s->Tick();
  s->Tick();
  EXPECT_FALSE(s->close()) << "polling";
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(win->ScopeOpen);
  RunTicks();
  // This switches panel 6 to Repeat; closing resets it to 1-Shot.
  s->SB_PanelClick(6);
  EXPECT_TRUE(s->close());
  EXPECT_FALSE(s->isVisible());
  EXPECT_FALSE(win->ScopeOpen);
  EXPECT_EQ(Panel(6), "1-Shot");
  EXPECT_EQ(Panel(5), "Triggered");
  EXPECT_EQ(s->graph->Model().Count(), 250) << "the traces survive";
  scope::Scope* first = s;
  Open(2);
  // Opening for another node reuses the same window object, with its caption and node changed.
  EXPECT_EQ(s, first);
  EXPECT_EQ(s->Node, 2);
  EXPECT_EQ(s->Caption(), "KOVscope (Node 2)");
  EXPECT_EQ(s->windowTitle(), "KOVscope (Node 2)");
  sim.ClearLog();
  Capture();
  // After the log is cleared, a capture sends requests only to node 2.
  EXPECT_FALSE(sim.Requests(2).empty());
  EXPECT_TRUE(sim.Requests(1).empty());
}

TEST_F(ScopeTest, HiddenByTheProgramWhileCapturingStopsWithoutABox) {
  s->HandleCaptureKey(13);
  s->Tick();
  s->Tick();
  ASSERT_EQ(s->Machine().State(), CaptureState::Polling);
  sim.ClearLog();
  // Hiding from outside stops the capture at once with no message box: the state goes to Idle, the
  // timer stops, and only the abort request is sent.
  talvero::TheWindowFactory().Hide("Scope");
  EXPECT_EQ(s->Machine().State(), CaptureState::Idle);
  EXPECT_FALSE(s->GoCapIt->isActive());
  EXPECT_EQ(sim.Requests(1), std::vector<std::string>{"\x0E"});
}

TEST_F(ScopeTest, LayoutFollowsTheWindowDownToATinyOne) {
  const int sb = s->SB->height();
  // Three sizes are tried: a normal one, one with a single pixel left for the charts, and one
  // smaller than both status bars, where the chart height clamps to zero.
  for (QSize size : {QSize(1024, 768), QSize(300, 2 * sb + 1), QSize(120, sb)}) {
    s->resize(size);
    // Two status-bar heights come off the frame height, and each chart gets half of the rest,
    // rounded down; for example, 729 left gives two charts 364 high.
    const int h = std::max(0, s->frameGeometry().height() - 2 * sb);
    EXPECT_EQ(s->graph->geometry(), QRect(0, 0, s->width(), h / 2)) << size.height();
    EXPECT_EQ(s->graph2->geometry(), QRect(0, h / 2, s->width(), h / 2));
    EXPECT_EQ(s->SB->geometry().bottom(), s->height() - 1);
  }
}

TEST_F(ScopeTest, CursorReadOut) {
  s->UPD_Click(5);
  s->LPD_Click(7);
  // 250 samples over 25 seconds is 0.1 s each, so x = 12.5 reads sample 125 and x = 0.3 reads
  // sample 3.
  s->TB_Click(14);  // 25 s: 0.1 s a sample
  auto plot = [&](scope::ScopeChart* c) { return c->Model().Plot(); };
  auto at = [&](scope::ScopeChart* c, double x) {
    const auto& p = plot(c);
    // Maps a time in seconds to the pixel column on the given chart and takes the vertical middle
    // of its plot area.
    return QPoint(int(std::lround(c->Model().XToPixel(x))), p.top + p.height / 2);
  };
  // No data yet: the markers move, the panels stay empty.
  s->Chart_MouseMove(s->graph, Qt::NoButton, at(s->graph, 0.05));
  EXPECT_EQ(Panel(1), "");
  // The marker is set even before any data exists, and it is shared by both charts.
  ASSERT_TRUE(s->graph2->Model().Marker());
  Capture();
  const auto& uy = s->graph->Model().Y();
  const auto& ly = s->graph2->Model().Y();
  // Values are formatted as the read-out formats them, single precision plus the unit, so the
  // strings compare exactly.
  auto text = [](double v, const char* suffix) { return QString::fromStdString(rt::CStrSingle(float(v)) + suffix); };
  const QString u3 = text(uy[3], " (system-rev/sec)"), l3 = text(ly[3], " (amps)");
  struct Case {
    const char* what;
    scope::ScopeChart* chart;
    double x;
    Qt::MouseButtons buttons;
    bool menuOpen;
    QString p1, p2, p3;
    bool markerMoves;
  } cases[] = {
      {"upper", s->graph, 12.5, Qt::NoButton, false, "12.5", text(uy[125], " (system-rev/sec)"),
       text(ly[125], " (amps)"), true},
      {"lower", s->graph2, 0.3, Qt::NoButton, false, "0.3", u3, l3, true},
      {"button held", s->graph, 20.0, Qt::RightButton, false, "0.3", u3, l3, false},
      {"menu open", s->graph2, 20.0, Qt::NoButton, true, "0.3", u3, l3, false},
      {"outside", s->graph, -50, Qt::NoButton, false, "", "", "", false},
  };
  // Each case keeps the read-out from the case before it, so the button-held and menu-open cases
  // must still show the values for 0.3 s.
  for (const Case& c : cases) {
    const double marker = *s->graph->Model().Marker();
    s->MenuOpen = c.menuOpen;
    s->Chart_MouseMove(c.chart, c.buttons, at(c.chart, c.x));
    // The menu flag is cleared after each move so it only affects its own case.
    s->MenuOpen = false;
    EXPECT_EQ(Panel(1), c.p1) << c.what;
    EXPECT_EQ(Panel(2), c.p2) << c.what;
    EXPECT_EQ(Panel(3), c.p3) << c.what;
    const double now = *s->graph->Model().Marker();
    // The marker moves only when the read-out updates; an outside point clears the panels but
    // leaves the marker in place.
    EXPECT_EQ(now != marker, c.markerMoves) << c.what;
    EXPECT_EQ(*s->graph2->Model().Marker(), now) << c.what << ": both charts show the cursor";
  }
}

TEST_F(ScopeTest, TheLeftButtonShowsThePopUpWhereTheMouseIsWithTheMenuFlagSet) {
  for (scope::ScopeChart* chart : {s->graph, s->graph2}) {
    bool sawMenu = false, sawFlag = false, sawGlobal = false;
    QPoint at;
    // A zero-delay timer runs inside the pop-up's own event loop, so it sees the menu while it is
    // open and then closes it so the click can return.
    QTimer::singleShot(0, [&]() {
      sawMenu = s->ASPlotVisible();
      sawGlobal = scope::ASPlotVisible();
      sawFlag = s->MenuOpen;
      at = s->ASPlot->pos();
      s->ASPlot->close();
    });
    const QPoint click(100, 50);
    QTest::mouseClick(chart, Qt::LeftButton, {}, click);
    EXPECT_TRUE(sawMenu);
    EXPECT_TRUE(sawGlobal);
    EXPECT_TRUE(sawFlag);
    // The menu must open at the click point in global coordinates on both charts.
    EXPECT_EQ(at, chart->mapToGlobal(click)) << chart->objectName().toStdString();
    EXPECT_FALSE(s->MenuOpen);
    EXPECT_FALSE(scope::ASPlotVisible());
  }
  // Closing the window must leave the pop-up hidden as well.
  s->close();
  EXPECT_FALSE(scope::ASPlotVisible());
}

TEST_F(ScopeTest, ColoursChosenOrCancelledAreSavedAndSurviveARestart) {
  // Colours are stored with red in the low byte, so 0x00FFFF is yellow and 0x0000FF is red.
  EXPECT_EQ(s->graph->Colour(scope::kData), 0x00FFFFu) << "yellow trace by default";
  EXPECT_EQ(s->graph2->Colour(scope::kBackground), 0u);
  prompter.ExpectColour(0x0000FFu);  // red data
  s->Color_Click(scope::kData);
  EXPECT_EQ(s->graph->Colour(scope::kData), 0x0000FFu);
  EXPECT_EQ(s->graph2->Colour(scope::kData), 0x0000FFu);
  EXPECT_EQ(win->PCol(4), 0x0000FF);
  // The setting holds the colour as a decimal number: 0x0000FF is 255.
  EXPECT_EQ(settings.values["Plot/4"], "255");
  // The grid setting is blanked first, so the value checked after the cancel can only come from
  // saving it again.
  settings.values["Plot/3"] = "";
  prompter.ExpectColour(std::nullopt);  // cancelled: the grid keeps its colour, saved again
  s->Color_Click(scope::kGrid);
  EXPECT_EQ(s->graph2->Colour(scope::kGrid), 0xBEBEBEu);
  EXPECT_EQ(settings.values["Plot/3"], std::to_string(0xBEBEBE));
  // The program again, with the same settings.
  talvero::TheWindowFactory().Destroy("Scope");
  win.reset();
  ASSERT_TRUE(StartOnLine());
  Open(1);
  EXPECT_EQ(s->graph->Colour(scope::kData), 0x0000FFu);
  EXPECT_EQ(s->graph2->Colour(scope::kData), 0x0000FFu);
}

}  // namespace

namespace {

// Builds a mouse event with its global position mapped from the widget and delivers it at once, so
// a press, a move with a button held and a release arrive in order without an event loop.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST_F(ScopeTest, TheRightButtonZoomsToABoxAndADoubleClickResets) {
  s->TB_Click(14);
  Capture();
  scope::ScopeChart* c = s->graph;
  const scope::Range full = c->Model().XRange();
  const auto& p = c->Model().Plot();
  // The drag runs from a quarter to half of the plot width, which on a 25-second timebase is 6.25
  // to 12.5 seconds.
  const QPoint from(p.left + p.width / 4, p.top + 10), to(p.left + p.width / 2, p.top + p.height - 10);
  const QString before = Panel(1);
  Send(c, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  Send(c, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
  // While the right button is held the drag only draws the zoom box and does not update the
  // read-out.
  EXPECT_EQ(Panel(1), before) << "no read-out while the button is held";
  Send(c, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  ASSERT_TRUE(c->Model().Zoomed());
  EXPECT_NEAR(c->Model().XRange().lo, 25.0 / 4, 0.1);
  // The tolerance of 0.1 s allows for rounding the pixel positions of the drag ends.
  EXPECT_NEAR(c->Model().XRange().hi, 25.0 / 2, 0.1);
  EXPECT_FALSE(s->graph2->Model().Zoomed()) << "each chart zooms on its own";
  // A right-button double click resets the zoom to exactly the full range taken before the drag.
  Send(c, QEvent::MouseButtonDblClick, to, Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(c->Model().Zoomed());
  EXPECT_EQ(c->Model().XRange(), full);
}

}  // namespace
