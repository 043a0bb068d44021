/*
 * Runs the scope window. It builds two stacked charts, a status bar, a single-shot timer and the
 * pop-up menu, and it acts as the CaptureHost of its own CaptureMachine. Keys on the window or a
 * chart, panel 4 clicks and chart clicks all go through HandleCaptureKey into the machine. The
 * machine calls back through Schedule, Choice, FreeRun, Repeat, SetBusy, StateChanged, Plot and
 * Ask, and the window answers by reading its menus and panel captions. Plot keeps each trace's
 * suffix for the cursor read-out in panels 1 to 3. Colours are read from and written to the main
 * window's table, and metafile export and printing render both charts.
 */
#include "scope/scope.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "platform/clock/clock.h"
#include "platform/files/replacing_file.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/print_target.h"
#include "platform/ui/qt/window_factory.h"
#include "platform/ui/qt/window_place.h"
#include "runtime/cstr.h"
#include "runtime/format.h"
#include "scope/model/channels.h"
#include "scope/model/picture_files.h"
#include "scope/scope_chart.h"
#include "scope/scope_status_bar.h"
#include "scope/wmf_writer.h"

namespace scope {
namespace {

constexpr char kTitle[] = "KOVscope";

// Shows a warning box with one Ok button under the window's title; write and print failures use
// it.
void Tell(const std::string& text) {
  talvero::ThePrompter().Message({text, kTitle, talvero::Buttons::Ok, talvero::Icon::Exclamation});
}

}  // namespace

Scope::Scope(MainWin& main, QWidget* parent)
    : QWidget(parent, Qt::Window), main_(main), machine_(main.Link, *this) {
  setObjectName("Scope");
  graph = new ScopeChart(this);
  graph->setObjectName("graph");
  graph2 = new ScopeChart(this);
  graph2->setObjectName("graph2");
  SB = new ScopeStatusBar(this);
  GoCapIt = new QTimer(this);
  // Single shot: each timeout steps the machine once, and the machine sets the next wait itself
  // through Schedule.
  GoCapIt->setSingleShot(true);
  GoCapIt->setTimerType(Qt::PreciseTimer);
  // Tick stops the timer before it steps the machine.
  connect(GoCapIt, &QTimer::timeout, this, [this]() { Tick(); });
  connect(SB, &ScopeStatusBar::PanelClick, this, [this](int panel) { SB_PanelClick(panel); });
  for (ScopeChart* c : {graph, graph2}) {
    // A key on either chart takes the same capture-key path as a key on the window.
    connect(c, &ScopeChart::KeyPressed, this, [this](int key) { HandleCaptureKey(key); });
    connect(c, &ScopeChart::MouseDown, this, [this, c](int button, QPoint pos) { Chart_MouseDown(c, button, pos); });
    connect(c, &ScopeChart::MouseMoved, this,
            [this, c](Qt::MouseButtons buttons, QPoint pos) { Chart_MouseMove(c, buttons, pos); });
  }
  BuildMenus();
  // FreeRun and Repeat compare against these exact captions, and SB_PanelClick toggles between the
  // same strings, so all of these must stay alike.
  SB->SetText(4, PanelText(CaptureState::Idle));
  SB->SetText(5, "Free Run");
  SB->SetText(6, "1-Shot");
  // Load: laid out, centred, colours from the main window's table.
  resize(800, 600);
  talvero::CentreOnScreen(*this);
  // Lays out the charts and the status bar for the 800 by 600 size set above.
  Form_Resize();
  ApplyColours();
  setWindowTitle(Caption());
  setFocusPolicy(Qt::StrongFocus);
}

Scope::~Scope() {
  // Stops the timer so that no tick reaches the machine while the window is torn down.
  GoCapIt->stop();
}

// Adds an action whose object name is name, so the action can be found under that name.
QAction* Scope::Item(QMenu* menu, const char* name, const char* caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

void Scope::BuildMenus() {
  ASPlot = new QMenu("KOVScope", this);
  ASPlot->setObjectName("ASPlot");
  PlotOpt = ASPlot->addMenu("Plot Options");
  PlotOpt->setObjectName("PlotOpt");
  POC = PlotOpt->addMenu("Color");
  POC->setObjectName("POC");
  ColorFG = Item(POC, "ColorFG", "Foreground...");
  ColorBG = Item(POC, "ColorBG", "Background...");
  ColorData = Item(POC, "ColorData", "Data...");
  ColorGrid = Item(POC, "ColorGrid", "Grid...");
  ColorMarker = Item(POC, "ColorMarker", "Marker...");
  const std::pair<QAction*, int> colours[] = {
      {ColorFG, kForeground}, {ColorBG, kBackground}, {ColorData, kData}, {ColorGrid, kGrid}, {ColorMarker, kMarker}};
  for (auto [item, element] : colours)
    connect(item, &QAction::triggered, this, [this, element = element]() { Color_Click(element); });
  POP = PlotOpt->addMenu("Print");
  POP->setObjectName("POP");
  Print2File = Item(POP, "Print2File", "to File...");
  Print2Printer = Item(POP, "Print2Printer", "to Printer...");
  connect(Print2File, &QAction::triggered, this, [this]() { Print2File_Click(); });
  connect(Print2Printer, &QAction::triggered, this, [this]() { Print2Printer_Click(); });

  ScopeSettings = ASPlot->addMenu("Settings");
  ScopeSettings->setObjectName("ScopeSettings");
  UPlot = ScopeSettings->addMenu("Upper Plot");
  UPlot->setObjectName("UPlot");
  LPlot = ScopeSettings->addMenu("Lower Plot");
  LPlot->setObjectName("LPlot");
  TBMenu = ScopeSettings->addMenu("Timebase (sec)");
  TBMenu->setObjectName("TBMenu");
  // Fills a menu with checkable items named name(i), each calling click with its index, and checks
  // the first item, so every list starts with index 0 chosen. captions must not be empty, since
  // items[0] is read.
  auto array = [this](QMenu* menu, const char* name, const std::vector<std::string>& captions,
                      std::vector<QAction*>& items, void (Scope::*click)(int)) {
    for (size_t i = 0; i < captions.size(); ++i) {
      QAction* a = menu->addAction(QString::fromStdString(captions[i]));
      a->setObjectName(QString("%1(%2)").arg(name).arg(i));
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [this, click, i]() { (this->*click)(int(i)); });
      items.push_back(a);
    }
    items[0]->setChecked(true);
  };
  std::vector<std::string> channels;
  // Both plot menus list the same captions, so an index names the same channel in either menu.
  for (auto c : kChannelCaptions) channels.emplace_back(c);
  array(UPlot, "UPD", channels, UPD, &Scope::UPD_Click);
  array(LPlot, "LPD", channels, LPD, &Scope::LPD_Click);
  // The timebase items come from splitting kTimebaseList. Choice passes on the checked item's
  // text, not its index.
  array(TBMenu, "TB", SplitList(kTimebaseList), TB, &Scope::TB_Click);
  Scope_CTM = Item(ASPlot, "Scope_CTM", "Hide this Menu");
}

void Scope::ApplyColours() {
  // Copies elements 1 to 5 of the main window's colour table to both charts; Color_Click writes
  // back under the same numbers.
  for (ScopeChart* c : {graph, graph2})
    for (int element = 1; element <= 5; ++element) c->SetColour(element, uint32_t(main_.PCol(element)));
}

QString Scope::Caption() const { return QString("KOVscope (Node %1)").arg(Node); }

void Scope::paintEvent(QPaintEvent*) {
  // The title is set again on every paint, so a Node changed while the window is shown appears by
  // the next repaint.
  setWindowTitle(Caption());
  QPainter p(this);
  p.fillRect(rect(), palette().window());
}

void Scope::showEvent(QShowEvent* e) {
  setWindowTitle(Caption());  // the node may have changed while hidden
  QWidget::showEvent(e);
}

void Scope::Form_Resize() {
  const int w = width();
  const int sb = SB->height();
  // The height rule counts the window's frame, as the outer size does.
  const int outer = std::max(height(), frameGeometry().height());
  // Two status-bar heights come off the outer height, and the rest is split between the charts.
  // For example, an outer height of 600 and a bar of 20 give h = 560, so each chart is 280 high.
  const int h = std::max(0, outer - 2 * sb);
  graph->setGeometry(0, 0, w, h / 2);
  // The lower chart starts where the upper one ends and takes the same height, so an odd h leaves
  // one pixel unused.
  graph2->setGeometry(0, graph->height(), w, graph->height());
  // The bar is placed by the client height, not by the outer height used above.
  SB->setGeometry(0, height() - sb, w, sb);
}

void Scope::resizeEvent(QResizeEvent*) { Form_Resize(); }

void Scope::keyPressEvent(QKeyEvent* e) {
  // CaptureKeyCode returns 0 for keys the capture does not take, and those keys go to the base
  // class.
  if (int k = CaptureKeyCode(e->key())) HandleCaptureKey(k);
  else QWidget::keyPressEvent(e);
}

// ---- capture

void Scope::HandleCaptureKey(int key) {
  // While idle, the machine first takes the current Node, so a new capture runs on the drive the
  // main window set last. A running capture keeps its node.
  if (machine_.State() == CaptureState::Idle) machine_.SetNode(Node);
  machine_.HandleCaptureKey(key);
}

void Scope::Tick() {
  // Stopped first, so a Schedule made inside the machine's Tick starts a fresh wait.
  GoCapIt->stop();
  machine_.Tick();
}

void Scope::SB_PanelClick(int panel) {
  // Panels 5 and 6 are disabled while busy, and a click on a disabled panel is ignored.
  if (!SB->PanelEnabled(panel)) return;
  if (panel == 4) {
    const QString t = SB->Text(4);
    // Panel 4's caption picks the key: Capture sends Enter (13) and Cancel sends Esc (27). Any
    // other state caption does nothing.
    if (t == "Capture") HandleCaptureKey(13);
    else if (t == "Cancel") HandleCaptureKey(27);
  } else if (panel == 5) {
    // Panels 5 and 6 only toggle their captions; FreeRun and Repeat read them the next time the
    // machine asks.
    SB->SetText(5, SB->Text(5) == "Free Run" ? "Triggered" : "Free Run");
  } else if (panel == 6) {
    SB->SetText(6, SB->Text(6) == "1-Shot" ? "Repeat" : "1-Shot");
  }
}

void Scope::Schedule(int ms) { GoCapIt->start(ms); }
void Scope::CancelSchedule() { GoCapIt->stop(); }

// Returns the index of the first checked item, or -1 when no item is checked.
int Scope::Checked(const std::vector<QAction*>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return int(i);
  return -1;
}

CaptureChoice Scope::Choice() {
  CaptureChoice c;
  const int tb = Checked(TB);
  // With no timebase checked, timebaseCaption keeps CaptureChoice's default.
  if (tb >= 0) c.timebaseCaption = TB[tb]->text().toStdString();
  // A channel list with nothing checked falls back to index 0.
  c.upper = std::max(0, Checked(UPD));
  c.lower = std::max(0, Checked(LPD));
  return c;
}

bool Scope::FreeRun() { return SB->Text(5) == "Free Run"; }
bool Scope::Repeat() { return SB->Text(6) == "Repeat"; }

void Scope::SetBusy(bool busy) {
  // Both the submenu and its menu action are disabled, so the settings cannot change while the
  // machine is busy.
  ScopeSettings->setEnabled(!busy);
  ScopeSettings->menuAction()->setEnabled(!busy);
  SB->SetPanelEnabled(5, !busy);
  SB->SetPanelEnabled(6, !busy);
}

void Scope::StateChanged(CaptureState s) { SB->SetText(4, PanelText(s)); }

void Scope::Plot(const Trace& upper, const Trace& lower) {
  const std::pair<ScopeChart*, const Trace*> traces[] = {{graph, &upper}, {graph2, &lower}};
  for (auto [chart, t] : traces) {
    chart->SetBatched(true);
    chart->SetTitle(QString::fromStdString(t->title));
    chart->SetTrace(t->x, t->y, t->seconds);
    chart->SetBatched(false);
  }
  // The suffixes are kept for Chart_MouseMove, which appends them to the values it shows.
  UpperSuffix = upper.suffix;
  LowerSuffix = lower.suffix;
}

bool Scope::Ask(const std::function<void()>& request) {
  // Shared with the status tick: a drive known silent is sent nothing.
  mainwin::DriveRead read(main_, machine_.Node());
  return read.Ask(request);
}

// ---- menus

void Scope::CheckOnly(std::vector<QAction*>& items, int index) {
  // Unchecks every item, then checks index only if it is in range, so an out-of-range index leaves
  // no item checked.
  for (QAction* a : items) a->setChecked(false);
  if (index >= 0 && index < int(items.size())) items[index]->setChecked(true);
}

void Scope::TB_Click(int index) { CheckOnly(TB, index); }
void Scope::UPD_Click(int index) { CheckOnly(UPD, index); }
void Scope::LPD_Click(int index) { CheckOnly(LPD, index); }

bool Scope::ASPlotVisible() const { return ASPlot->isVisible(); }

void Scope::Color_Click(int element) {
  const uint32_t preset = graph->Colour(element);
  // A cancelled pick keeps the current colour. The mask drops the top byte, so only the 24 colour
  // bits are kept.
  const uint32_t colour = talvero::ThePrompter().PickColour(preset).value_or(preset) & 0xFFFFFF;
  graph->SetColour(element, colour);
  graph2->SetColour(element, colour);
  // Both charts share the colour, and the main window's table keeps it for ApplyColours.
  main_.PSCol(element, int32_t(colour));
}

bool Scope::WriteMetafile(ScopeChart* chart, const std::string& path) {
  // The picture's size comes from the chart's pixel size and logical DPI.
  const WmfUnits units = UnitsForPicture(chart->width(), chart->height(), chart->logicalDpiX(), chart->logicalDpiY());
  WmfWriter wmf(units);
  {
    QPainter p(&wmf);
    chart->Render(p, QRect(0, 0, units.width, units.height));
  }
  const std::vector<uint8_t> bytes = wmf.Bytes();
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // WriteWholeFile returns a reason on failure and an empty optional on success.
  if (const std::optional<std::string> why = talvero::WriteWholeFile(path, data)) {
    Tell("Unable to write " + path + ": " + *why);
    return false;
  }
  return true;
}

void Scope::Print2File_Click() {
  // An empty MetafileFolder means the working folder.
  const std::string folder = MetafileFolder.empty() ? QDir::currentPath().toStdString() : MetafileFolder;
  // MetafileNames returns a path for the upper chart and one for the lower, checking existing
  // files through the callback.
  const auto names = MetafileNames(folder, talvero::TheClock().Now(), main_.GetDriveNameByNode(Node),
                                   [](const std::string& p) { return QFileInfo::exists(QString::fromStdString(p)); });
  // The lower chart is written only if the upper one was, so a failure shows a single box.
  if (WriteMetafile(graph, names.first)) WriteMetafile(graph2, names.second);
}

void Scope::Print2Printer_Click() {
  const QString upperTitle = graph->Title(), lowerTitle = graph2->Title();
  // While the read-out shows a point, its X and each chart's own Y are added to the titles for the
  // print, and the old titles are restored afterwards.
  if (!SB->Text(1).isEmpty()) {
    graph->SetTitle(upperTitle + "   [" + SB->Text(1) + "," + SB->Text(2) + "]");
    graph2->SetTitle(lowerTitle + "   [" + SB->Text(1) + "," + SB->Text(3) + "]");
  }
  const std::string name = main_.GetDriveNameByNode(Node);
  {
    talvero::PrintJob job(kTitle);
    if (!job) {
      // A declined dialog shows no message; any other failure is told.
      if (!job.Declined()) Tell(job.Failure());
    } else {
      QPrinter* printer = job.Printer();
      QPainter& p = job.Painter();
      const PageLayout page = LayoutPage(printer->width(), printer->height());
      QFont f("Liberation Sans");
      f.setPointSize(10);
      p.setFont(f);
      p.setPen(Qt::black);
      const QString header = QString::fromStdString(name) + "       " +
                             talvero::PrintedDateTime(talvero::TheClock().Now());
      // Centres the header across the printer's width.
      const int x = printer->width() / 2 - p.fontMetrics().horizontalAdvance(header) / 2;
      p.drawText(x, page.headerY + p.fontMetrics().ascent(), header);
      graph->Render(p, QRect(page.mx, page.my, page.width, page.height));
      // The lower chart sits one page.height below the upper one, inside the same margins.
      graph2->Render(p, QRect(page.mx, page.my + page.height, page.width, page.height));
    }
  }
  graph->SetTitle(upperTitle);
  graph2->SetTitle(lowerTitle);
}

// ---- cursor read-out

void Scope::Chart_MouseDown(ScopeChart* chart, int button, QPoint pos) {
  // Button 1 opens the pop-up menu at the pointer and waits for it to close. MenuOpen holds off
  // the read-out meanwhile, and both charts are redrawn afterwards. Button 4 sends Enter (13).
  if (button == 1) {
    MenuOpen = true;
    ASPlot->exec(chart->mapToGlobal(pos));
    graph->Redraw();
    graph2->Redraw();
    MenuOpen = false;
  } else if (button == 4) {
    HandleCaptureKey(13);
  }
}

void Scope::Chart_MouseMove(ScopeChart* chart, Qt::MouseButtons buttons, QPoint pos) {
  // No read-out while the menu is open or any button is held.
  if (MenuOpen || buttons != Qt::NoButton) return;
  const auto at = chart->PixelToData(pos);
  // A position outside the data clears panels 1 to 3.
  if (!at) {
    for (int i = 1; i <= 3; ++i) SB->SetText(i, "");
    return;
  }
  graph->MoveMarker(at->x);
  graph2->MoveMarker(at->x);
  // The nearest sample of this chart; -1 clears the read-out too.
  const int k = chart->Model().Nearest(at->x);
  if (k < 0) {
    for (int i = 1; i <= 3; ++i) SB->SetText(i, "");
    return;
  }
  const bool upper = chart == graph;
  ScopeChart* other = upper ? graph2 : graph;
  const std::string& ownSuffix = upper ? UpperSuffix : LowerSuffix;
  const std::string& otherSuffix = upper ? LowerSuffix : UpperSuffix;
  // Panel 1 shows X with up to three decimals. This chart's Y goes to panel 2 for the upper chart
  // and to panel 3 for the lower one, and the other chart's Y at the same index goes to the
  // remaining panel.
  SB->SetText(1, QString::fromStdString(rt::Format(chart->Model().X()[k], "#0.###")));
  SB->SetText(upper ? 2 : 3, QString::fromStdString(rt::CStrSingle(float(chart->Model().Y()[k])) + ownSuffix));
  const auto& oy = other->Model().Y();
  // The other chart may hold fewer samples, and its panel is then left blank.
  SB->SetText(upper ? 3 : 2, k < int(oy.size()) ? QString::fromStdString(rt::CStrSingle(float(oy[k])) + otherSuffix)
                                                 : QString());
}

// ---- closing

void Scope::closeEvent(QCloseEvent* e) {
  // Closing is refused while a capture runs, so the capture has to end or be cancelled first.
  if (machine_.State() != CaptureState::Idle) {
    e->ignore();
    return;
  }
  e->accept();
  // The main window is told the scope is closed. Panel 6 goes back to 1-Shot, so the next showing
  // starts as a one-shot capture.
  main_.ScopeOpen = false;
  SB->SetText(6, "1-Shot");
}

void Scope::hideEvent(QHideEvent* e) {
  // Hidden by the program (its exit) while capturing: stop quietly.
  if (!e->spontaneous() && machine_.State() != CaptureState::Idle) machine_.Abort();
  QWidget::hideEvent(e);
}

bool ASPlotVisible() {
  // Looks up the window the factory made under the name Scope; if none was made, the result is
  // false.
  auto* s = qobject_cast<Scope*>(talvero::TheWindowFactory().Existing("Scope"));
  return s && s->isVisible() && s->ASPlotVisible();
}

}  // namespace scope
