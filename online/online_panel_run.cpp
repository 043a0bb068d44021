// The run controls: run/stop, pause, single step, software enable and reset.
// Each is a command to the selected drive, made as a read.
#include <functional>

#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "online/online_panel.h"

bool OnlinePanel::Command(const std::string& what, const std::function<void(int node)>& send) {
  if (!DriveSelected()) return false;
  const int node = win_.CurNode;
  mainwin::DriveRead read(win_, node, mainwin::DriveRead::Write(what));
  read.Ask([&]() { send(node); });
  // A move or the E-stop ended it: what follows is theirs to show.
  return !read.Ended();
}

bool OnlinePanel::TwoWay(const char* either, const std::function<bool(uint16_t status)>& on, const char* onName,
                         const char* offName, const std::function<void(int node, bool on)>& send) {
  if (!DriveSelected()) return false;
  const int node = win_.CurNode;
  mainwin::DriveRead read(win_, node, mainwin::DriveRead::Write(either, true));
  // Which way it goes depends on what the drive does now: a drive that did
  // not say is sent nothing.
  uint16_t status = 0;
  if (read.Ask([&]() { status = win_.Link.Status(node); })) {
    const bool which = on(status);
    read.Sending(which ? onName : offName);
    read.Ask([&]() { send(node, which); });
  }
  return !read.Ended();
}

void OnlinePanel::BtnRS_Click() {
  const bool shown = TwoWay(
      "Run or stop", [](uint16_t status) { return ISP::IsRunning(status); }, "Stop", "Run",
      [this](int node, bool running) {
        if (running) win_.Link.PgmStop(node);
        else win_.Link.PgmRun(node);
      });
  if (shown) UpdateState();
}

void OnlinePanel::BtnPause_Click() {
  const bool shown = TwoWay(
      "Pause or resume", [](uint16_t status) { return ISP::IsPaused(status); }, "Resume", "Pause",
      [this](int node, bool paused) { win_.Link.PgmPause(node, paused ? 0 : 1); });
  if (shown) UpdateState();
}

void OnlinePanel::Btn1_Click() {
  if (Command("Single step", [this](int node) { win_.Link.Pgm1Step(node); })) UpdateState();
}

void OnlinePanel::SWE_ON_Click() {
  if (Command("SWE = 1", [this](int node) { win_.Link.Exec(node, "!SWE=1"); })) ShowStatus();
}

void OnlinePanel::SWE_OFF_Click() {
  if (Command("SWE = 0", [this](int node) { win_.Link.Exec(node, "!SWE=0"); })) ShowStatus();
}

void OnlinePanel::DriveReset_Click() {
  if (Command("Reset", [this](int node) { win_.Link.Reset(node); })) ShowStatus();
}
