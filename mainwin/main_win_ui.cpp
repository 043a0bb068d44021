// The main window's menus and controls, with their names and captions.
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "mainwin/about.h"
#include "mainwin/main_win.h"
#include "mainwin/pop.h"
#include "mainwin/qhelp.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/list_control_library.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/splash.h"
#include "mainwin/stat_strip.h"
#include "mainwin/version.h"
#include "mainwin/model/context_menus.h"
#include "mainwin/model/launchers.h"
#include "platform/help/help_service.h"
#include "platform/help/help_sys.h"
#include "platform/ui/qt/plain_text.h"
#include "platform/ui/qt/print_target.h"
#include "platform/ui/qt/window_factory.h"

// Each action is stored in items_ under its name, which is what Item finds. Adding a second action
// under the same name replaces the first in the map.
QAction* MainWin::AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  items_[name] = a;
  return a;
}

// An unknown name gives null, so callers must check the result before enabling or disabling an
// item.
QAction* MainWin::Item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

void MainWin::BuildMenus() {
  QMenuBar* bar = menuBar();

  FileMenu = bar->addMenu("&File");
  FileMenu->setObjectName("FileMenu");
  File_NewApp = AddItem(FileMenu, "File_NewApp", "New Application...");
  File_OpenApp = AddItem(FileMenu, "File_OpenApp", "Open Existing Application...");
  File_CloseApp = AddItem(FileMenu, "File_CloseApp", "Close Application");
  FileMenu->addSeparator();
  File_PrintSetup = AddItem(FileMenu, "File_PrintSetup", "Print Set&up...");
  File_Print = AddItem(FileMenu, "File_Print", "&Print...");
  FileMenu->addSeparator();
  File_SetCom = FileMenu->addMenu("Set up Communications...");
  File_SetCom->setObjectName("File_SetCom");
  // The submenu's own action is registered, so the whole submenu can be found by name like any
  // item.
  items_["File_SetCom"] = File_SetCom->menuAction();
  // This builds items COM_0 to COM_7, captioned COM1 to COM8. Each passes its zero-based index to
  // COM__Click, which opens index + 1.
  for (int i = 0; i < 8; ++i) {
    std::string name = "COM_" + std::to_string(i);
    COM_[i] = AddItem(File_SetCom, name.c_str(), QString("use COM%1").arg(i + 1));
    COM_[i]->setCheckable(true);
    connect(COM_[i], &QAction::triggered, this, [this, i]() { COM__Click(i); });
  }
  COM_OL = AddItem(File_SetCom, "COM_OL", "Off-line");
  COM_OL->setCheckable(true);
  connect(COM_OL, &QAction::triggered, this, [this]() { COM_OL_Click(); });
  FileMenu->addSeparator();
  File_Exit = AddItem(FileMenu, "File_Exit", "E&xit Talvero");
  connect(File_Exit, &QAction::triggered, this, [this]() { File_Exit_Click(); });
  // Close and Print start disabled.
  File_CloseApp->setEnabled(false);
  File_Print->setEnabled(false);

  EditMenu = bar->addMenu("&Edit");
  EditMenu->setObjectName("EditMenu");
  Edit_Copy = AddItem(EditMenu, "Edit_Copy", "Copy Program Step(s)");
  Edit_Paste = AddItem(EditMenu, "Edit_Paste", "Paste Program Step(s)");
  Edit_PasteIns = AddItem(EditMenu, "Edit_PasteIns", "Paste Program Step(s) with Insert");
  EditMenu->addSeparator()->setObjectName("EditSep0");
  Edit_Clear = AddItem(EditMenu, "Edit_Clear", "Clear Program Step(s)");
  EditMenu->addSeparator()->setObjectName("EditSep1");
  Edit_Ins = AddItem(EditMenu, "Edit_Ins", "Insert Multiple Empty Steps");
  Edit_Del = AddItem(EditMenu, "Edit_Del", "Delete Multiple Steps");
  EditMenu->addSeparator()->setObjectName("EditSep2");
  Edit_SA = AddItem(EditMenu, "Edit_SA", "Select All");
  // Nothing to edit until a program view is shown.
  for (QAction* a : {Edit_Copy, Edit_Paste, Edit_PasteIns, Edit_Clear, Edit_Ins, Edit_Del, Edit_SA})
    a->setEnabled(false);

  Setup_Wizard = bar->addMenu("&Wizards");
  Setup_Wizard->setObjectName("Setup_Wizard");
  SetupWiz_Axis = AddItem(Setup_Wizard, "SetupWiz_Axis", "Axis Setup...");
  SetupWiz_IO = AddItem(Setup_Wizard, "SetupWiz_IO", "IO Configuration...");
  SetupWiz_T = AddItem(Setup_Wizard, "SetupWiz_T", "Tuning...");
  for (QAction* a : {SetupWiz_Axis, SetupWiz_IO, SetupWiz_T}) a->setEnabled(false);

  SpecialMenu = bar->addMenu("Spe&cial");
  SpecialMenu->setObjectName("SpecialMenu");
  SpUpload = AddItem(SpecialMenu, "SpUpload", "&Upload New Firmware...");
  SpUpload->setEnabled(false);
  SpecialMenu->addSeparator();
  SpRef = AddItem(SpecialMenu, "SpRef", "&Refresh Application View");
  connect(SpRef, &QAction::triggered, this, [this]() { SpRef_Click(); });
  SpStepNumbers = AddItem(SpecialMenu, "SpStepNumbers", "Step &Numbers");
  SpStepNumbers->setCheckable(true);
  SpecialMenu->addSeparator();
  GoASCII = AddItem(SpecialMenu, "GoASCII", "&ASCII Drive Interface");

  Menu_Help = bar->addMenu("&Help");
  Menu_Help->setObjectName("Menu_Help");
  Help_Overview = AddItem(Menu_Help, "Help_Overview", "&Overview...");
  connect(Help_Overview, &QAction::triggered, this, []() { HelpSys::ShowHelpContents(); });
  Help_Search = AddItem(Menu_Help, "Help_Search", "&Index...");
  connect(Help_Search, &QAction::triggered, this, []() { HelpSys::ShowHelpSearch(); });
  Help_GS = Menu_Help->addMenu("&Getting Started");
  Help_GS->setObjectName("Help_GS");
  items_["Help_GS"] = Help_GS->menuAction();
  // There are five topics. An item shows help only when GettingStartedContext gives a context for
  // its index, and otherwise does nothing.
  const char* topics[5] = {"Drive Setup", "Simple Motion Programming", "Working with Events",
                           "Working with KOVScope", "Storing Motion Programs"};
  for (int i = 0; i < 5; ++i) {
    std::string name = "HGS_" + std::to_string(i);
    HGS[i] = AddItem(Help_GS, name.c_str(), topics[i]);
    connect(HGS[i], &QAction::triggered, this, [i]() {
      if (std::optional<int> context = talvero::GettingStartedContext(i))
        HelpSys::ShowStepHelp(int16_t(*context));
    });
  }
  Menu_Help->addSeparator();
  Help_Tips = AddItem(Menu_Help, "Help_Tips", "&Show Tips");
  Help_Tips->setCheckable(true);
  connect(Help_Tips, &QAction::triggered, this, [this]() {
    // A checkable action is already toggled when triggered fires. Setting it back lets
    // Help_Tips_Click start from the state before the click.
    Help_Tips->setChecked(!Help_Tips->isChecked());  // the handler flips it
    Help_Tips_Click();
  });
  Menu_Help->addSeparator();
  Help_About = AddItem(Menu_Help, "Help_About", "&About...");
  connect(Help_About, &QAction::triggered, this, [this]() { Help_About_Click(); });

  // The service counter sits on the menu bar itself.
  Timeouts = bar->addAction("No timeouts");
  Timeouts->setObjectName("Timeouts");
  items_["Timeouts"] = Timeouts;

  // The context menus register their items in the same items_ map, so names must not clash with
  // the main menus.
  BuildContextMenus();
}

// One QMenu is built for each model menu, captioned "(name)", and stored in the member that menuOf
// names for it; a model menu without an entry there is built but kept in no member. The IO and
// watch menus are built by hand, and everything is connected last.
void MainWin::BuildContextMenus() {
  auto menu = [this](const char* name, const char* caption) {
    auto* m = new QMenu(caption, this);
    m->setObjectName(name);
    return m;
  };
  // A copy item whose submenu lists the targets, "none" at design time.
  auto targets = [this](QMenu* m, const char* name, const char* caption, const char* array) {
    QMenu* sub = m->addMenu(caption);
    sub->setObjectName(name);
    items_[name] = sub->menuAction();
    AddItem(sub, (std::string(array) + "_0").c_str(), "none");
  };

  // The tree's menus, their items and captions come from the model alone.
  const std::map<std::string, QMenu**> menuOf = {
      {"AAMenu", &AAMenu}, {"PPMenu", &PPMenu}, {"LEMenu", &LEMenu}, {"PLMenu", &PLMenu}, {"THMenu", &THMenu},
      {"EVMenu", &EVMenu}, {"PAMenu", &PAMenu}, {"PRMenu", &PRMenu}, {"APMenu", &APMenu}, {"AXMenu", &AXMenu}};
  for (const talvero::ContextMenu& model : talvero::AllContextMenus()) {
    QMenu* m = menu(model.name.c_str(), ("(" + model.name + ")").c_str());
    if (auto it = menuOf.find(model.name); it != menuOf.end()) *it->second = m;
    for (const talvero::ContextMenuItem& item : model.items) {
      // Separators, copy items and plain items are built in model order, so the Qt menu follows
      // the model's layout.
      if (item.separator) m->addSeparator();
      else if (item.copy) targets(m, item.name.c_str(), item.caption.c_str(), (item.name + "_Array").c_str());
      else AddItem(m, item.name.c_str(), talvero::ToQ(item.caption));
    }
  }

  IOMenu = menu("IOMenu", "(IO)");
  AddItem(IOMenu, "IO_NoForce", "Do Not Force On/Off");
  AddItem(IOMenu, "IO_ForceON", "Force On");
  AddItem(IOMenu, "IO_ForceOFF", "Force Off");

  WAMenu = menu("WAMenu", "(Watch)");
  AddItem(WAMenu, "WA_Clear", "Clear");
  AddItem(WAMenu, "WA_TP", "Target Position");
  AddItem(WAMenu, "WA_TV", "Target Velocity");
  AddItem(WAMenu, "WA_TPS", "Tasks/second");
  AddItem(WAMenu, "WA_TDPS", "Events/second");
  AddItem(WAMenu, "WA_MC", "Motor Current");
  AddItem(WAMenu, "WA_VEL", "Motor Velocity");
  AddItem(WAMenu, "WA_FA", "Feedback Angle");
  AddItem(WAMenu, "WA_FP", "Feedback Position");
  AddItem(WAMenu, "WA_ADC0", "Analog Input");
  AddItem(WAMenu, "WA_PMC", "% Motor Current");
  AddItem(WAMenu, "WA_Arb", "Arbitrary Expression...");
  ConnectContextMenus();
}

namespace {

// Mouse tracking lets MouseMove reach the window's event filter without a button held down.
QToolButton* SquareButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                          const char* tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setIconSize(QSize(16, 16));
  b->setAutoRaise(false);
  b->setToolTip(tip);
  b->setMouseTracking(true);
  return b;
}

// A small trace on a screen, for the scope button.
QIcon ScopeIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 80), 2));
  p.setBrush(QColor(20, 40, 30));
  p.drawRoundedRect(QRectF(2, 4, 28, 24), 3, 3);
  QPainterPath trace;
  trace.moveTo(5, 16);
  for (int x = 5; x <= 27; ++x) trace.lineTo(x, 16 - 7 * std::sin((x - 5) * 0.45));
  p.setPen(QPen(QColor(90, 230, 120), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(trace);
  return QIcon(pm);
}

}  // namespace

void MainWin::BuildControls() {
  auto* frame = new QWidget(this);
  frame->setObjectName("MainFrame");
  frame->setMouseTracking(true);
  // The frame, the tree's viewport and ShowScope are all filtered. This lets eventFilter react to
  // mouse moves anywhere over them.
  frame->installEventFilter(this);
  setCentralWidget(frame);

  Line1 = new QFrame(frame);
  Line1->setObjectName("Line1");
  Line2 = new QFrame(frame);
  Line2->setObjectName("Line2");
  for (QFrame* l : {Line1, Line2}) {
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
  }

  Sys = new QtSysTree(frame);
  Sys->setMouseTracking(true);
  Sys->viewport()->installEventFilter(this);
  connect(Sys, &QtSysTree::NodeClicked, this,
          [this](const QString& key) { Sys_NodeClick(key.toStdString()); });

  Watch = new QListWidget(frame);
  Watch->setObjectName("Watch");
  // Ten blank rows are added.
  for (int k = 1; k <= 10; ++k) Watch->addItem(" ");

  BtnRS = SquareButton(frame, "BtnRS", QStyle::SP_MediaPlay, "Run / stop the program");
  BtnPause = SquareButton(frame, "BtnPause", QStyle::SP_MediaPause, "Pause the program");
  Btn1 = SquareButton(frame, "Btn1", QStyle::SP_MediaSkipForward, "Single step");
  // The standard icon is replaced below by the drawn scope icon.
  ShowScope = SquareButton(frame, "ShowScope", QStyle::SP_DesktopIcon, "");
  ShowScope->setIcon(ScopeIcon());
  ShowScope->setToolTip("");  // its tip comes from QHelp
  ShowScope->installEventFilter(this);
  Toggle = SquareButton(frame, "Toggle", QStyle::SP_BrowserReload, "Toggle an input");
  SWE_ON = SquareButton(frame, "SWE_ON", QStyle::SP_DialogYesButton, "Software enable on");
  SWE_OFF = SquareButton(frame, "SWE_OFF", QStyle::SP_DialogNoButton, "Software enable off");
  BrakeAll = SquareButton(frame, "BrakeAll", QStyle::SP_BrowserStop, "Stop all drives");
  BrakeAll->hide();

  EditList = new EditListBox(frame, ListControlPath());
  WireEditList();
  StatStrip = new class StatStrip(frame);
  StatStrip->hide();

  Prog = new QProgressBar(frame);
  Prog->setObjectName("Prog");
  // The progress bar runs from 0 to 255 and starts empty, with no text.
  Prog->setRange(0, 255);
  Prog->setValue(0);
  Prog->setTextVisible(false);

  QStatusBar* bar = statusBar();
  bar->setObjectName("Mon1");
  const char* panelNames[3] = {"Mon1_1", "Mon1_2", "Mon1_3"};
  for (int i = 0; i < 3; ++i) {
    Mon1[i] = new QLabel(" ", bar);
    Mon1[i]->setObjectName(panelNames[i]);
    Mon1[i]->setTextFormat(Qt::PlainText);
    Mon1[i]->setFrameShape(QFrame::StyledPanel);
    Mon1[i]->setFrameShadow(QFrame::Sunken);
    Mon1[i]->setMinimumWidth(120);
    // The first panel takes no stretch; the other two share the spare width equally.
    bar->addWidget(Mon1[i], i == 0 ? 0 : 1);
  }
  StopSays = new QLabel(bar);
  StopSays->setObjectName("StopSays");
  StopSays->setTextFormat(Qt::PlainText);
  // Framed like the status panels, so it never runs into the text beside it.
  StopSays->setFrameShape(QFrame::StyledPanel);
  StopSays->setFrameShadow(QFrame::Sunken);
  StopSays->setMargin(2);
  StopSays->hide();
  bar->addPermanentWidget(StopSays);
  bar->setSizeGripEnabled(true);
  // A print into a file is told where it went, for longer than a glance,
  // beside the status panels: a status bar message would hide them.
  auto* printed = new QLabel(bar);
  printed->setObjectName("PrintedTo");
  printed->setTextFormat(Qt::PlainText);
  printed->setMinimumWidth(1);  // a long path never widens the window
  printed->setFrameShape(QFrame::StyledPanel);
  printed->setFrameShadow(QFrame::Sunken);
  printed->setMargin(2);
  printed->hide();
  bar->addPermanentWidget(printed);
  // The timer belongs to the label and is single-shot at 20 000 ms. Each new print restarts it, so
  // the latest path stays for 20 seconds.
  auto* printedFor = new QTimer(printed);
  printedFor->setSingleShot(true);
  printedFor->setInterval(20000);
  connect(printedFor, &QTimer::timeout, printed, &QLabel::hide);
  // This callback is handed to the print code, which calls it with the file it printed to.
  talvero::SetPrintedToFile([printed, printedFor](const QString& file) {
    printed->setText("Printed to " + file);
    printed->setToolTip(printed->text());
    printed->show();
    printedFor->start();
  });

  // TStat fires every 500 ms once started; starting it is left to other code.
  TStat = new QTimer(this);
  TStat->setObjectName("TStat");
  TStat->setInterval(500);
  connect(TStat, &QTimer::timeout, this, [this]() { TStat_Timer(); });
  // ResizeFin is a single-shot 250 ms timer; nothing is connected to it here.
  ResizeFin = new QTimer(this);
  ResizeFin->setObjectName("ResizeFin");
  ResizeFin->setInterval(250);
  ResizeFin->setSingleShot(true);

  splash_ = new Splash;
  pop_ = new POP(this, splash_);
  // The splash is made before POP, which takes it. Control-C on the splash marks POP as clicked,
  // which SearchUntilEnd::Clicked then reports.
  splash_->OnControlC = [this]() { pop_->SetClicked(); };
  // QHelp reads the tips check through this callback each time, not a copy taken now.
  qhelp_ = new QHelp([this]() { return Help_Tips->isChecked(); });

  talvero::WindowFactory& wf = talvero::TheWindowFactory();
  wf.SetParent(this);
  // The About window is registered only once. It uses the parent's title, or "Talvero" when there
  // is no parent.
  if (!wf.IsRegistered("About"))
    wf.Register("About", [](QWidget* parent) {
      std::string title = parent ? parent->windowTitle().toStdString() : "Talvero";
      return new About(parent, title, mainwin::VersionText());
    });
}

bool MainWin::eventFilter(QObject* watched, QEvent* e) {
  // A release on GS_stat runs its click handler but is still passed on.
  if (e->type() == QEvent::MouseButtonRelease && watched == StatStrip->GS_stat) GS_stat_Click();
  if (e->type() == QEvent::MouseMove) {
    // A move over ShowScope calls TT with the KOVscope text and consumes the event. A move over
    // any other watched object calls TT with an empty string and passes on.
    if (watched == ShowScope) {
      qhelp_->TT("click to use KOVscope");
      return true;  // not on to the background, which would hide the tip again
    }
    qhelp_->TT("");
  }
  return QMainWindow::eventFilter(watched, e);
}

void MainWin::Help_Tips_Click() {
  // ToggleTips gets the state from before the click. Its result sets both the check and the "TT"
  // setting under "Setup".
  talvero::TipsState tips = talvero::ToggleTips(Help_Tips->isChecked());
  Help_Tips->setChecked(tips.checked);
  Settings().save("Setup", "TT", tips.setting);
}

void MainWin::MousePointer(int pointer) {
  mousePointer_ = pointer;
  // Only the value 11 sets the wait cursor; any other value restores the default.
  if (pointer == 11) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

void MainWin::Help_About_Click() { talvero::TheWindowFactory().ShowModal("About"); }

std::string MainWin::ListControlPath() const {
  // The environment's path is used unless it is empty.
  return env_.listControlPath.empty() ? DefaultListControlPath() : env_.listControlPath;
}
