#include "bench/silent_drive/entry_runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "bench/silent_drive/bench_loop.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/main_win.h"
#include "mainwin/qt_sys_tree.h"
#include "platform/clock/clock.h"
#include "platform/ui/passing_prompter.h"
#include "platform/ui/qt/shown_box.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kNode = 1;
constexpr const char* kNotAnswer = "not answer";  // "does not answer", "did not answer"

// Answers every box as its first button would (OK, Yes), each input box
// with the next scripted text, every file dialog with Cancel; keeps the texts.
class AnsweringPrompter : public talvero::PassingPrompter {
 public:
  AnsweringPrompter(talvero::Prompter& inner, const std::vector<std::string>& inputs)
      : PassingPrompter(inner), inputs_(inputs.begin(), inputs.end()) {}
  talvero::Answer Message(const talvero::MessageBox& box) override {
    texts.push_back(box.text);
    if (onText) onText(box.text);
    switch (box.buttons) {
      case talvero::Buttons::YesNo:
      case talvero::Buttons::YesNoCancel: return talvero::Answer::Yes;
      case talvero::Buttons::RetryCancel: return talvero::Answer::Cancel;
      case talvero::Buttons::AbortRetryIgnore: return talvero::Answer::Abort;
      default: return talvero::Answer::Ok;
    }
  }
  std::optional<std::string> Input(const std::string& prompt, const std::string&, const std::string&) override {
    texts.push_back(prompt);
    if (inputs_.empty()) return std::nullopt;
    std::string next = inputs_.front();
    inputs_.pop_front();
    return next;
  }
  std::optional<std::string> OpenFile(const talvero::FileDialog&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const talvero::FileDialog&) override { return std::nullopt; }
  std::optional<uint32_t> PickColour(uint32_t) override { return std::nullopt; }
  bool PrinterSetup() override { return false; }

  std::vector<std::string> texts;
  std::function<void(const std::string&)> onText;

 private:
  std::deque<std::string> inputs_;
};

// Makes the drive answer again once a read has run past its deadline, so a
// read that would hold the window for minutes ends and the run goes on.
class Watchdog {
 public:
  explicit Watchdog(talvero::sim::SimLine& sim) : sim_(sim), thread_([this] { Loop(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> l(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Arm(double ms) {
    std::lock_guard<std::mutex> l(mu_);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(ms));
    armed_ = true;
    fired_ = false;
    cv_.notify_all();
  }
  // Whether it fired.
  bool Disarm() {
    std::lock_guard<std::mutex> l(mu_);
    armed_ = false;
    return fired_;
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> l(mu_);
    while (!stop_) {
      if (!armed_) {
        cv_.wait(l);
        continue;
      }
      cv_.wait_until(l, deadline_);
      if (armed_ && !stop_ && std::chrono::steady_clock::now() >= deadline_) {
        sim_.ClearFaults();
        fired_ = true;
        armed_ = false;
      }
    }
  }

  talvero::sim::SimLine& sim_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false, fired_ = false, stop_ = false;
  std::thread thread_;
};

bool Says(const std::string& text) { return text.find(kNotAnswer) != std::string::npos; }

// The text a widget shows, as far as it says whether a drive answers.
std::string WidgetText(QWidget* w) {
  QString t;
  if (auto* l = qobject_cast<QLabel*>(w)) t = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w)) t = g->title();
  else if (auto* e = qobject_cast<QLineEdit*>(w)) t = e->text();
  else if (auto* x = qobject_cast<QTextEdit*>(w)) t = x->toPlainText();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) t = p->toPlainText();
  else if (auto* list = qobject_cast<QListWidget*>(w))
    for (int i = 0; i < list->count(); ++i) t += list->item(i)->text() + "\n";
  else if (auto* m = qobject_cast<QMenu*>(w))
    for (QAction* a : m->actions()) t += a->text() + "\n";
  else if (auto* box = qobject_cast<EditListBox*>(w))
    for (int r = 0; r < box->ListCount(); ++r) t += QString::fromStdString(box->ItemText(r)) + "\n";
  if (w->isWindow()) t += "\n" + w->windowTitle();
  return t.toStdString();
}

// Any box of the read, or any visible text of any window (the status bar's
// panels aside, which the tick fills), says that the drive does not answer.
bool WindowSays(MainWin& win, const std::vector<std::string>& boxes) {
  for (const std::string& b : boxes)
    if (Says(b)) return true;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.push_back(top);
    for (QWidget* w : all) {
      if (!w->isVisible()) continue;
      if (std::find(win.Mon1.begin(), win.Mon1.end(), w) != win.Mon1.end()) continue;
      if (Says(WidgetText(w))) return true;
    }
  }
  return false;
}

// What the user sees, from the repaints the window really makes: the first
// one that shows the drive does not answer, and a menu's first.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(MainWin& win) : win_(win) { qApp->installEventFilter(this); }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  double saysAt = -1;
  double menuAt = -1;
  QMenu* menu = nullptr;
  bool armed = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !armed) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    const double now = NowMs();
    if (menu && w == menu && menuAt < 0) menuAt = now;
    if (saysAt >= 0) return false;
    // The painted widget or the list or box it belongs to.
    for (QWidget* p = w; p && p != &win_; p = p->parentWidget()) {
      // The status bar tells the first silence as its tries run.
      if (std::find(win_.Mon1.begin(), win_.Mon1.end(), p) != win_.Mon1.end()) {
        if (WidgetText(p).find(": try ") != std::string::npos) saysAt = now;
        break;
      }
      if (Says(WidgetText(p))) {
        saysAt = now;
        break;
      }
      if (p->isWindow()) break;
    }
    return false;
  }

 private:
  MainWin& win_;
};

}  // namespace

EntryRunner::EntryRunner(MainWin& win, talvero::sim::SimLine& sim, std::string outDir)
    : win_(win), sim_(sim), out_(std::move(outDir)) {}

int EntryRunner::MostTries() const { return std::max(int(win_.Link.Retries), kTextTries); }

double EntryRunner::CycleMs() const {
  // A try on a silent line: the request's pause, the reply's first byte and the flush's.
  return double(MostTries()) * (2.0 * win_.Link.FirstByteTimeout + 30);
}

void EntryRunner::Answering() {
  sim_.ClearFaults();
  win_.Answers.Answered(kNode);  // as the tick's probe finds it
  RunFor(50);
  // A probe of the last run answered now says nothing of the next run's drive.
  win_.Link.ProbesAnswered();
}

double EntryRunner::TryMs() const { return 2.0 * win_.Link.FirstByteTimeout + 30; }

Figures EntryRunner::Run(const EntryPoint& e, Mode mode, int index) {
  const bool known = mode == Mode::KnownSilent;
  Answering();
  e.prepare();
  RunFor(200);

  // Which requests the status tick sent: the log's spans over each tick.
  std::vector<std::pair<size_t, size_t>> ticks;
  const std::function<void()> tick = win_.TStatTickHook;
  win_.TStatTickHook = [&] {
    const size_t from = sim_.Log().size();
    tick();
    ticks.push_back({from, sim_.Log().size()});
  };
  const auto byTick = [&](size_t i) {
    for (const auto& [from, to] : ticks)
      if (i >= from && i < to) return true;
    return false;
  };

  AnsweringPrompter prompter(talvero::ThePrompter(), e.inputs);
  PaintWatch paints(win_);
  Watchdog watchdog(sim_);
  Figures f;
  bool started = false, finished = false;
  double t0 = 0, last = 0, overAt = -1;
  std::atomic<double> menuPosted{-1};
  std::thread clicker;
  size_t logStart = 0, logOver = 0, logMove = 0;
  bool movedYet = false, grabbedTrying = false;
  prompter.onText = [&](const std::string& text) {
    if (paints.saysAt < 0 && started && Says(text)) paints.saysAt = NowMs();  // a box shows at once
  };
  const auto markOver = [&] {
    overAt = NowMs();
    f.cut = watchdog.Disarm();
    logOver = sim_.Log().size();
    f.says = WindowSays(win_, prompter.texts);
    if (!out_.empty()) {
      QWidget* shown = talvero::ShownBox();
      if (!shown) shown = QApplication::activePopupWidget();
      const char* tag = mode == Mode::KnownSilent ? "-known" : mode == Mode::FirstTime ? "-first" : "-moved";
      (shown ? shown : static_cast<QWidget*>(&win_))
          ->grab()
          .save(QString::fromStdString(out_ + "/entry-" + std::to_string(index) + tag + ".png"));
    }
    // A modal window ends the click only when closed; any other stays until
    // what it says has been painted.
    if (e.over && e.close) e.close();
  };
  // The read has a request of its own on the line (or, tick too, the window
  // waits for the drive at all).
  const auto readOnLine = [&](bool tickToo) {
    const std::vector<talvero::sim::LoggedRequest> log = sim_.Log();
    for (size_t i = logStart; i < log.size(); ++i)
      if (log[i].node == kNode && (tickToo || !byTick(i))) return true;
    return false;
  };
  QMenuBar* bar = win_.menuBar();
  const Spot helpMenu{bar, bar->actionGeometry(win_.Menu_Help->menuAction()).center(),
                      bar->mapToGlobal(bar->actionGeometry(win_.Menu_Help->menuAction()).center())};
  QEventLoop loop;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const double now = NowMs();
    if (!started || finished) return;
    f.stallMs = std::max(f.stallMs, now - last);
    last = now;
    if (mode == Mode::UserMoves && !movedYet && readOnLine(true)) {
      // The user's next move: the window the read opened is closed, or the
      // Help menu clicked as a user clicks it (the read holds the click).
      movedYet = true;
      logMove = sim_.Log().size();
      if (QWidget* modal = talvero::ShownBox()) {
        modal->close();
      } else {
        menuPosted = NowMs();
        paints.menu = win_.Menu_Help;
        PostClick(helpMenu);
      }
    }
    if (mode == Mode::FirstTime && !out_.empty() && !grabbedTrying && paints.saysAt >= 0 && overAt < 0) {
      // What the window shows while the tries run.
      grabbedTrying = true;
      win_.grab().save(QString::fromStdString(out_ + "/entry-" + std::to_string(index) + "-trying.png"));
    }
    if (menuPosted >= 0 && f.menuMs < 0 && paints.menuAt >= 0) {
      f.menuMs = paints.menuAt - menuPosted;
      win_.Menu_Help->hide();
    }
    // A window open with its read still under way has not ended the read: it
    // ends when the window says so.
    if (overAt < 0 && e.over && e.over() && WindowSays(win_, prompter.texts)) markOver();
    // A window the bench does not know to close must not hold the run.
    if (now - t0 > CycleMs() + 30000)
      if (QWidget* modal = talvero::ShownBox()) modal->close();
  });
  // Posted as a click's event is, not from inside a timer's.
  QMetaObject::invokeMethod(&loop, [&] {
    sim_.AddFault(talvero::sim::FaultRule::Silent(kNode));
    if (known) win_.Answers.Failed(kNode);  // as the tick leaves it after a silent pass
    logStart = sim_.Log().size();
    t0 = last = NowMs();
    started = true;
    paints.armed = true;
    // Past the target by half a second the read has missed it: the drive answers again.
    watchdog.Arm((known ? 2000 : CycleMs() + 2000) + 500);
    if (known && bar->isEnabled() && !talvero::ShownBox()) {
      // A click on the Help menu as a user makes it, just after the click
      // that found the drive known silent: from another thread.
      paints.menu = win_.Menu_Help;
      clicker = std::thread([&menuPosted, helpMenu] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        menuPosted = NowMs();
        PostClick(helpMenu);
      });
    }
    e.start();
    f.stallMs = std::max(f.stallMs, NowMs() - last);
    if (overAt < 0) markOver();
    finished = true;
    loop.quit();
  }, Qt::QueuedConnection);
  probe.start();
  loop.exec();
  if (clicker.joinable()) clicker.join();
  // What the read said is painted by the events after it, where it ended.
  const double paintUntil = NowMs() + 300;
  while (paints.saysAt < 0 && NowMs() < paintUntil) RunFor(5);
  if (menuPosted >= 0 && f.menuMs < 0 && paints.menuAt < menuPosted) paints.menuAt = -1;
  if (menuPosted >= 0 && f.menuMs < 0) {
    const double menuUntil = NowMs() + 3000;
    while (paints.menuAt < 0 && NowMs() < menuUntil) RunFor(5);
    if (paints.menuAt >= 0) f.menuMs = paints.menuAt - menuPosted;
    win_.Menu_Help->hide();
  }
  paints.armed = false;
  if (!e.over && e.close) e.close();
  win_.TStatTickHook = tick;
  f.overMs = overAt - t0;
  if (paints.saysAt >= 0) f.paintedMs = paints.saysAt - t0;

  const std::vector<talvero::sim::LoggedRequest> log = sim_.Log();
  std::vector<std::string> read;
  for (size_t i = logStart; i < logOver && i < log.size(); ++i) {
    if (log[i].node != kNode) continue;
    ++f.requests;
    if (byTick(i)) ++f.tickRequests;
    else read.push_back(log[i].data);
    if (movedYet && i >= logMove && !byTick(i)) ++f.afterMove;
  }
  while (size_t(f.firstTries) < read.size() && read[size_t(f.firstTries)] == read.front()) ++f.firstTries;
  f.afterFailed = int(read.size()) - f.firstTries;
  return f;
}

std::string EntryRunner::Misses(const Figures& f, Mode mode) const {
  const bool known = mode == Mode::KnownSilent;
  std::string m;
  const auto miss = [&m](const std::string& what) { m += (m.empty() ? "" : ", ") + what; };
  if (f.stallMs > (known ? 100 : TryMs() + 300)) miss("stall");
  if (mode == Mode::UserMoves) {
    if (f.afterMove > 0) miss("sent after the move");
    if (f.says) miss("said after the move");
    if (f.menuMs > TryMs() + 300) miss("menu late");
    return m;
  }
  if (f.overMs > (known ? 2000 : CycleMs() + 2000) || f.cut) miss("read too long");
  if (!f.says) miss("not said");
  if (!known && (f.paintedMs < 0 || f.paintedMs > TryMs() + 300)) miss("not told while its tries run");
  if (known && (f.paintedMs < 0 || f.paintedMs > 100)) miss("not painted within 100 ms");
  if (f.menuMs > TryMs() + 300 || (known && f.menuMs > 100)) miss("menu late");
  if (f.afterFailed > 0 || f.firstTries > (known ? 0 : MostTries())) miss("sent after the failure");
  return m;
}

}  // namespace silentbench
