// The real window, every subsystem installed as the program has them, on the
// paced simulated line of 31 drives: drive 1's status node on the "IO" tab and
// ten watch lines, the status timer running. A 10 ms probe timer measures the
// longest time the event loop ran no event, in each of: a healthy line, the
// selected drive silent, about every other reply lost, and the line hung up;
// and the time from the drive's first answer after a silence to its real
// status shown. Targets: every longest stall at most 2.0 s (0.1 s with the
// selected drive silent), the median stall under 0.1 s on the healthy line,
// the return shown within 1 s.
// Then each entry point (entry_points.h) with drive 1 made silent at the
// click: for the first time, already known silent, and for the first time
// with the user's next move (the Help menu clicked, or the window the read
// opened closed) at the read's first wait. Measured as the user sees it: the
// time from the click to the first repaint that shows the drive does not
// answer, and, for the Help menu, the time to its first repaint; and the
// longest stall, the time until the read is over, the requests sent.
// Targets: known silent, painted within 0.1 s and no stall over 0.1 s; the
// first time, no stall over one try and 0.3 s, and the tries told while they
// run; the menu that ended a read painted within one try and 0.3 s; nothing
// sent after the first request that failed nor after the user's move.
// Then run-control clicks during another drive's read (run_clicks.h), a drive
// answering 50, 200, 600 and 740 ms late (late_answers.h), clicks with a drive
// known silent on a watch line (click_wait.h), the E-stop with 5 of the 31
// drives silent (estop_all.h), the E-stop 2 s after Run on a silent drive
// (estop_after_run.h), the E-stop with 5 drives silent for the first time
// and known silent (estop_silent.h), clicked again during its further tries
// (estop_again.h), clicked in a read's tries (estop_in_tries.h), with a box
// open (estop_box.h) and while a command waits for a probe's turn
// (estop_turn.h). Over the whole run, no request may go out while a reply
// is due (sim/line_turns.h), but after the E-stop's first try of a drive,
// whose short wait is its design, and the E-stop's stops sent when it was
// clicked while a reply was due, which it takes at once: those are counted
// apart. Prints the figures; exits non-zero on a miss.
//
//   bench_silent_drive [--seconds N] [--out DIR] [--line PATH] [--all] [--only TEXT]
// N: seconds per case of the first part, 2 by default. --all adds the other
// tree views', the online panel's and the drive menu's reads; --only runs,
// after the first part, the entry points and later cases ("run controls",
// "late answers", "click wait", "E-stop", "E-stop after Run", "E-stop with
// drives silent", "E-stop again", "E-stop in a read's tries", "E-stop with a
// box open", "E-stop with a command waiting") whose name holds TEXT. On a line of its own
// (--line) only the healthy case runs: the others need the simulator's faults.
#include <QEventLoop>
#include <QPixmap>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/click_wait.h"
#include "bench/silent_drive/entry_points.h"
#include "bench/silent_drive/entry_runner.h"
#include "bench/silent_drive/estop_after_run.h"
#include "bench/silent_drive/estop_again.h"
#include "bench/silent_drive/estop_all.h"
#include "bench/silent_drive/estop_box.h"
#include "bench/silent_drive/estop_in_tries.h"
#include "bench/silent_drive/estop_silent.h"
#include "bench/silent_drive/estop_sweep.h"
#include "bench/silent_drive/estop_turn.h"
#include "bench/silent_drive/late_answers.h"
#include "bench/silent_drive/run_clicks.h"
#include "bench/window_bench.h"
#include "mainwin/main_win.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/stat_strip.h"
#include "online/online_panel.h"
#include "platform/clock/clock.h"
#include "platform/ui/prompter.h"
#include "sim/line_turns.h"
#include "sim/pty_server.h"
#include "sim/sim_line.h"

using silentbench::NowMs;
using silentbench::RunFor;
using silentbench::Stalls;

int main(int argc, char** argv) {
  int seconds = 2;
  std::string out;  // --out DIR: a picture of the window while the drive is silent
  std::string path;  // --line PATH: a drive line of its own, drive 1 on it
  bool all = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) all = true;
    if (i + 1 >= argc) continue;
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--line") == 0) path = argv[i + 1];
    if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as it is measured
  const double begun = NowMs();
  const bool ownLine = !path.empty();
  benchwire::WindowBench bench(argc, argv);
  talvero::SetPrompter(bench.prompter.get());
  talvero::sim::SimLine sim;
  sim.AddDrive(1, talvero::sim::Family::RHO).SetName("Bench");
  const talvero::sim::Family families[] = {talvero::sim::Family::RHO, talvero::sim::Family::TAU,
                                           talvero::sim::Family::PSI};
  for (int node = 2; node <= 31; ++node) sim.AddDrive(node, families[node % 3]);
  sim.Drive(1).SetValue("VEL", "12");
  sim.Drive(1).DefineUserVariable("SPEED");
  talvero::sim::ProgramStore& programs = sim.Drive(1).Programs();
  for (int line = 0; line < 12; ++line) programs.SetLine(talvero::sim::Buffer::Active, line, "MR 1.5");
  for (int line = 0; line < 6; ++line) programs.SetLine(talvero::sim::Buffer::Library, line, "WT 0.5");
  programs.Save(talvero::sim::Buffer::Library, "CUT");
  talvero::sim::PtyServer server(sim);
  if (!benchwire::UseLine(server, path)) return 1;

  auto win = bench.OpenOnLine([](MainWin& w) { app::InstallSubsystems(w); });
  OnlinePanel* panel = win ? win->findChild<OnlinePanel*>() : nullptr;
  if (!win || !panel || !win->NodeTables.HasDrive(1)) {
    std::fprintf(stderr, "no drive at node 1\n");
    return 1;
  }
  // Every request from here on keeps the line's turn at these time-outs.
  const size_t turnsFrom = sim.LogSize();
  win->Link.FirstByteTimeout = 750;
  win->Link.NextByteTimeout = 300;
  win->Link.Retries = 8;
  win->resize(1024, 768);
  win->show();
  win->Sys->Select("SS1");
  win->Sys_NodeClick("SS1");
  win->StatStrip->setCurrentIndex(2);  // "IO"
  const char* items[] = {"WA_TP", "WA_TV", "WA_TPS", "WA_TDPS", "WA_MC",
                         "WA_VEL", "WA_FA", "WA_FP", "WA_ADC0", "WA_PMC"};
  for (int k = 0; k < 10; ++k) {
    win->Watch->setCurrentRow(k);
    panel->SetWatchItem(items[k]);
  }
  win->TStat->start();
  const int ms = seconds * 1000;
  int rc = 0;
  auto report = [&](const char* what, const Stalls& s, bool medianToo, double longest = 2000) {
    const bool ok = s.longest <= longest && (!medianToo || s.median < 100);
    std::printf("%-22s longest stall %7.1f ms, median %5.1f ms  %s\n", what, s.longest, s.median,
                ok ? "" : "MISSED");
    if (!ok) rc = 2;
  };
  auto panel2 = [&]() { return win->Mon1[1]->text().toStdString(); };

  {
    // The machine's own floor: the same probe on the idle window, no tick.
    win->TStat->stop();
    const Stalls idle = RunFor(ms);
    win->TStat->start();
    std::printf("%-22s longest stall %7.1f ms, median %5.1f ms  (no target: what the loop itself costs here)\n",
                "idle window, no tick", idle.longest, idle.median);
  }
  report("healthy line", RunFor(ms), true);
  if (ownLine) {
    std::printf("the other cases need the simulator's faults: not run on %s\n", path.c_str());
    win->TStat->stop();
    win.reset();
    talvero::SetPrompter(nullptr);
    return rc;
  }

  sim.AddFault(talvero::sim::FaultRule::Silent(1));
  // Known silent, as the tick leaves it after its first tries (their cost is
  // the entry points' "first time"): from then on no event waits.
  win->Answers.Failed(1);
  report("selected drive silent", RunFor(ms), false, 100);
  if (panel2() != "Node 1 does not answer") {
    std::fprintf(stderr, "the strip read \"%s\" while the drive was silent\n", panel2().c_str());
    rc = 2;
  }
  if (!out.empty()) win->grab().save(QString::fromStdString(out + "/silent.png"));
  // Back: from its first answer to its real status shown.
  const size_t backFrom = sim.LogSize();
  sim.ClearFaults();
  double firstAnswer = -1, shown = -1;
  RunFor(5000, [&]() {
    if (firstAnswer < 0) {
      for (const auto& r : sim.LogFrom(backFrom))
        if (r.node == 1 && r.answered) firstAnswer = NowMs();
    }
    if (firstAnswer >= 0 && shown < 0 && panel2().rfind("Node 1", 0) != 0) shown = NowMs();
    return shown >= 0;
  });
  const double back = shown < 0 || firstAnswer < 0 ? 1e9 : shown - firstAnswer;
  std::printf("%-22s %7.1f ms from the first answer  %s\n", "return shown", back, back <= 1000 ? "" : "MISSED");
  if (back > 1000) rc = 2;

  // Each entry point, the drive silent for the first time, then known silent.
  // A try costs the same 750/300 ms; two of them, not eight, keep the run
  // within its time (no target depends on their number; the second try is
  // the first that is counted aloud).
  const int entryRetries = 2;
  win->Link.Retries = entryRetries;
  std::printf("entry points at %d tries of %d/%d ms\n", int(win->Link.Retries), int(win->Link.FirstByteTimeout),
              int(win->Link.NextByteTimeout));
  silentbench::EntryRunner runner(*win, sim, out);
  int index = 0;
  for (const silentbench::EntryPoint& e : silentbench::EntryPoints(*win, *panel)) {
    ++index;
    if (only.empty() ? !(e.always || all) : e.name.find(only) == std::string::npos) continue;
    using silentbench::Mode;
    for (const Mode mode : {Mode::FirstTime, Mode::KnownSilent, Mode::UserMoves}) {
      const silentbench::Figures f = runner.Run(e, mode, index);
      const std::string misses = runner.Misses(f, mode);
      char painted[32] = "     -", menu[32] = "     -";
      if (f.paintedMs >= 0) std::snprintf(painted, sizeof painted, "%6.0f", f.paintedMs);
      if (f.menuMs >= 0) std::snprintf(menu, sizeof menu, "%6.0f", f.menuMs);
      const char* how = mode == Mode::FirstTime ? "first time" : mode == Mode::KnownSilent ? "known silent" : "user moves";
      std::printf("%-26s %-12s painted %s ms  menu %s ms  stall %6.0f ms  over %7.0f ms%s, %-12s requests %3d "
                  "(tick %2d; read: first %d tries, %d after, %d after the move)  %s\n",
                  e.name.c_str(), how, painted, menu, f.stallMs, f.overMs, f.cut ? " (cut)" : "",
                  f.says ? "says so" : "says nothing", f.requests, f.tickRequests, f.firstTries, f.afterFailed,
                  f.afterMove, misses.empty() ? "" : ("MISSED: " + misses).c_str());
      std::fflush(stdout);
      if (!misses.empty()) rc = 2;
    }
  }
  sim.ClearFaults();
  RunFor(500);

  const double tryMs = runner.TryMs();
  const std::pair<std::string, std::function<bool()>> later[] = {
      {"run controls",
       [&] {
         win->Link.Retries = 8;
         return silentbench::RunClicks(*win, sim);
       }},
      {"late answers", [&] { return silentbench::LateAnswers(*win, sim, {50, 200, 600, 740}, {200, 740}); }},
      {"click wait",
       [&] {
         win->Link.Retries = 8;
         return silentbench::ClickWait(*win, *panel, sim);
       }},
      {"E-stop",
       [&] {
         // Two tries, not eight: the longest stall is one try whatever their number.
         win->Link.Retries = 2;
         return silentbench::EStopAll(*win, sim, tryMs);
       }},
      {"E-stop after Run",
       [&] {
         // Every try of the Run's, as the user meets them.
         win->Link.Retries = 8;
         return silentbench::EStopAfterRun(*win, sim);
       }},
      {"E-stop with drives silent",
       [&] {
         win->Link.Retries = 2;
         return silentbench::EStopSilent(*win, sim);
       }},
      {"E-stop again",
       [&] {
         // Three tries: the first E-stop's further tries still run at the second click.
         win->Link.Retries = 3;
         return silentbench::EStopAgain(*win, sim);
       }},
      {"E-stop in a read's tries",
       [&] {
         // Two: the read's second try begins inside the latest delay.
         win->Link.Retries = 2;
         return silentbench::EStopInTries(*win, sim);
       }},
      {"E-stop with a box open",
       [&] {
         win->Link.Retries = 8;
         return silentbench::EStopBox(*win, sim, *bench.prompter);
       }},
      {"E-stop with a command waiting",
       [&] {
         win->Link.Retries = 2;
         return silentbench::EStopTurn(*win, sim);
       }},
  };
  for (const auto& [name, run] : later)
    if (name.find(only) != std::string::npos && !run()) rc = 2;
  win->Link.Retries = 4;  // the lossy line at the tries it was always measured with
  silentbench::Click(*win, "SS1");
  win->StatStrip->setCurrentIndex(2);  // "IO"

  sim.AddFault(talvero::sim::FaultRule::Rate(talvero::sim::FaultKind::DropBytes, 1, 0.06));
  // The line loses bytes for the case's time; the pass then under way ends on a sound line.
  const double lossyFrom = NowMs();
  report("about half lost", RunFor(ms, [&] {
           if (NowMs() > lossyFrom + ms) sim.ClearFaults();
           return false;
         }),
         false);
  sim.ClearFaults();

  bench.prompter->ExpectMessageContaining("is gone: the device was removed", talvero::Answer::Ok);
  server.Stop();  // the line hangs up
  report("line hung up", RunFor(ms), false);
  if (!win->COM_OL->isChecked()) {
    std::fprintf(stderr, "the program did not go off-line after the hang-up\n");
    rc = 2;
  }
  win->TStat->stop();
  const std::vector<talvero::sim::LoggedRequest> log = sim.LogFrom(turnsFrom);
  std::vector<talvero::sim::TurnTaken> taken =
      talvero::sim::RequestsWhileReplyDue(log, int(win->Link.FirstByteTimeout));
  // The E-stop's first try of a drive waits 100 ms for the first byte of its
  // reply; what follows it sooner than that still counts.
  const auto afterFirstStop = [&](const talvero::sim::TurnTaken& t) {
    const auto& due = log[t.due];
    return !due.text && due.data == "\x1B" && !due.answered &&
           double(log[t.request].firstByteUs - due.firstByteUs) / 1000 >= 98;
  };
  const size_t quick = size_t(std::count_if(taken.begin(), taken.end(), afterFirstStop));
  taken.erase(std::remove_if(taken.begin(), taken.end(), afterFirstStop), taken.end());
  // A stop of an E-stop's first pass (within 1 s of its click) while another
  // request's reply was due: the click is taken at once there, and within
  // its 100 ms it may even come just before that request went out.
  const auto cutIn = [&](const talvero::sim::TurnTaken& t) {
    const auto& r = log[t.request];
    if (r.text || r.data != "\x1B") return false;
    const double due = double(log[t.due].firstByteUs) / 1000, sent = double(r.firstByteUs) / 1000;
    const std::vector<double>& clicks = silentbench::EStopClicks();
    return std::any_of(clicks.begin(), clicks.end(),
                       [&](double c) { return c >= due - 100 && c <= sent && sent <= c + 1000; });
  };
  const size_t cut = size_t(std::count_if(taken.begin(), taken.end(), cutIn));
  taken.erase(std::remove_if(taken.begin(), taken.end(), cutIn), taken.end());
  std::printf("%-22s %4zu requests followed an E-stop's first try of a drive that did not answer within its 100 ms "
              "(no target: its design)\n",
              "line's turn", quick);
  std::printf("%-22s %4zu E-stop tries went out as its click cut another request's wait for its reply (no target: "
              "it is taken at once there)\n",
              "line's turn", cut);
  std::printf("%-22s %4zu of %zu requests went out while a reply was due  %s\n", "line's turn", taken.size(),
              log.size(), taken.empty() ? "" : "MISSED");
  for (size_t i = 0; i < taken.size() && i < 10; ++i) {
    const auto hex = [](const std::string& d) {
      std::string h;
      for (const unsigned char c : d.substr(0, 8)) {
        char b[8];
        std::snprintf(b, sizeof b, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        h += b;
      }
      return h;
    };
    const auto& r = log[taken[i].request];
    const auto& due = log[taken[i].due];
    std::printf("  node %d \"%s\" %.1f ms before the turn of node %d \"%s\" was over\n", r.node, hex(r.data).c_str(),
                taken[i].earlyMs, due.node, hex(due.data).c_str());
  }
  if (!taken.empty()) rc = 2;
  std::printf("%-22s %7.1f s\n", "whole run", (NowMs() - begun) / 1000);
  const int failures = int(bench.prompter->Failures().size());
  for (const std::string& f : bench.prompter->Failures()) std::fprintf(stderr, "message box: %s\n", f.c_str());
  win.reset();
  talvero::SetPrompter(nullptr);
  return failures ? 3 : rc;
}
