/*
 * Runs two rounds: drive 1 silent for the first time, then marked known silent. In each round
 * RunSweep clicks Run on drive 1 and then the E-stop 2 s later. The plan's each hook clears the
 * fault once every other drive has a stop logged, so a Run still held would reach the line during
 * the kAfterMs that follow. The log from the fault onward is then split at the E-stop's click and
 * judged. The Run's end is looked for in a scripted box or in the E-stop's status text.
 */
#include "bench/silent_drive/estop_after_run.h"

#include <QLabel>
#include <QToolButton>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "platform/ui/scripted_prompter.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kSilent = 1;
constexpr int kEStopAfterMs = 2000;
constexpr double kLastTarget = 1000;
// Long enough for a Run held behind the E-stop to go out once drive 1 answers.
constexpr int kAfterMs = 1500;

// Run or stop commands to any drive, text requests excluded; after the E-stop's click the target
// for them is zero.
bool RunOrStop(const talvero::sim::LoggedRequest& r) { return !r.text && (r.data == "\x08" || r.data == "\x09"); }
// Status asks of drive 1 only; after the E-stop's click they count only during its first pass.
bool StatusAsk(const talvero::sim::LoggedRequest& r) { return !r.text && r.node == kSilent && r.data == "Q"; }

}  // namespace

bool EStopAfterRun(MainWin& win, talvero::sim::SimLine& sim) {
  bool ok = true;
  for (const bool known : {false, true}) {
    sim.ClearFaults();
    // Every drive is marked answering, so the first round starts from a window that believes drive
    // 1 answers, and the second round undoes the first round's mark.
    for (const int node : sim.Nodes()) win.Answers.Answered(node);
    Click(win, "SS" + std::to_string(kSilent));
    if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);  // "General"
    RunFor(400);
    // Log position taken before the fault, so each round reads only its own requests.
    const size_t from = sim.LogSize();
    sim.AddFault(talvero::sim::FaultRule::Silent(kSilent));
    if (known) win.Answers.Failed(kSilent);  // as a failed read leaves it
    // The Run ended unsent is told in a box or in the E-stop's status text,
    // whichever the program chose: a prompter of the round's own takes the box.
    talvero::ScriptedPrompter prompter;
    prompter.ExpectMessageContaining("Run or stop was not sent to node 1", talvero::Answer::Ok);
    SweepPlan plan;
    plan.silent = {kSilent};
    plan.before = Centre(win.BtnRS);
    plan.beforeMs = kEStopAfterMs;
    bool back = false;
    plan.each = [&](const std::vector<talvero::sim::LoggedRequest>& log) {
      // The hook acts once; after drive 1 answers again it ignores later log passes.
      if (back) return;
      std::set<int> stopped;
      for (const talvero::sim::LoggedRequest& r : log)
        if (!r.text && r.data == "\x1B" && r.node != kSilent) stopped.insert(r.node);
      // With N nodes, drive 1 answers again only once N − 1 distinct other nodes have a "\x1B"
      // request logged; any fewer returns.
      if (stopped.size() + 1 < sim.Nodes().size()) return;
      sim.ClearFaults();
      back = true;
    };
    const Sweep s = RunSweep(win, sim, plan, int(win.Link.Retries), int(win.Link.FirstByteTimeout));
    RunFor(kAfterMs);
    const std::vector<talvero::sim::LoggedRequest> log = sim.LogFrom(from);

    int runBefore = 0, commands = 0, asks = 0;
    double firstRunRequest = -1;
    // The first pass ends when the click's handler returns. A handlerMs below zero means no end
    // was measured, and then every status ask of drive 1 after the click counts.
    const double firstPassOver = s.clicked + s.handlerMs;
    for (const talvero::sim::LoggedRequest& r : log) {
      // Requests that never put a first byte on the line are skipped.
      if (r.firstByteUs < 0) continue;
      const double at = double(r.firstByteUs) / 1000;
      // Requests before the Run's click are set-up and ignored. Between the Run's click and the
      // E-stop's, the Run's own asks and commands are counted, and the first one's delay after the
      // Run's click is kept.
      if (at < s.beforeAt) continue;
      if (at < s.clicked) {
        if (StatusAsk(r) || RunOrStop(r)) {
          ++runBefore;
          if (firstRunRequest < 0) firstRunRequest = at - s.beforeAt;
        }
        continue;
      }
      if (RunOrStop(r)) ++commands;
      else if (StatusAsk(r) && (s.handlerMs < 0 || at <= firstPassOver)) ++asks;
    }
    const bool boxed = prompter.AllShown();
    const bool said = win.StopSays->text().contains("Run or stop for node 1 not sent");
    std::vector<std::string> boxes = prompter.Failures();
    // Any failure left after this is a box no round expected, and it misses the round.
    if (!boxed) boxes.pop_back();  // the box it did not raise
    for (const std::string& f : boxes) std::fprintf(stderr, "message box: %s\n", f.c_str());
    // A hit needs all answering drives stopped with the last within 1000 ms, no Run command and no
    // first-pass ask after the E-stop's click, the sweep over, and the Run's end told in a box or
    // the status text.
    const bool hit = s.stopped == s.answering && s.lastAnswering >= 0 && s.lastAnswering <= kLastTarget &&
                     commands == 0 && asks == 0 && s.over && (boxed || said) && boxes.empty();
    ok = ok && hit;
    const char* how = known ? "known silent" : "first time  ";
    std::printf("E-stop after Run, drive %d %s Run sent %d requests before the E-stop (first %s ms after its "
                "click); last answering drive stopped %s ms after the E-stop's click (target %.0f), %d of %d "
                "stopped\n",
                kSilent, how, runBefore, Ms(firstRunRequest).c_str(), Ms(s.lastAnswering).c_str(), kLastTarget,
                s.stopped, s.answering);
    std::printf("E-stop after Run, drive %d %s after the E-stop's click: %d run/stop commands, %d status asks of "
                "drive %d during its first pass (target 0 and 0); input taken again %s ms after it; longest stall "
                "%s ms; the Run told ended %s  %s\n",
                kSilent, how, commands, asks, kSilent, Ms(s.inputMs).c_str(),
                Ms(std::max(s.handler.longest, s.further.longest)).c_str(),
                boxed ? "in a box" : said ? "in the status text" : "NOWHERE", hit ? "" : "MISSED");
    std::fflush(stdout);
  }
  // Leaves drive 1 answering and selected for what runs next.
  sim.ClearFaults();
  win.Answers.Answered(kSilent);
  Click(win, "SS" + std::to_string(kSilent));
  RunFor(300);
  return ok;
}

}  // namespace silentbench
