#pragma once
// Which drives the window finds silent, shared by the status tick and every
// read. A drive that fails a request is sent nothing more in that pass (a
// tick, a refresh); while it stays silent no read sends it anything, and the
// tick asks it without waiting (a probe); its first answer makes it a drive
// that answers again.
#include <array>
#include <bitset>
#include <vector>

namespace talvero {

class DriveAnswers {
 public:
  void BeginPass() { failedThisPass_.reset(); }
  // A tree click is one pass: what its view found silent, the click's own
  // status read does not ask again.
  void HoldPass(bool held) { held_ = held; }
  bool PassHeld() const { return held_; }
  bool Silent(int node) const { return In(node) && silent_[size_t(node)]; }
  bool FailedThisPass(int node) const { return In(node) && failedThisPass_[size_t(node)]; }
  void Answered(int node) {
    if (!In(node)) return;
    silent_[size_t(node)] = false;
    unanswered_[size_t(node)] = 0;
  }
  void Failed(int node) {
    if (!In(node)) return;
    silent_[size_t(node)] = true;
    failedThisPass_[size_t(node)] = true;
    unanswered_[size_t(node)] = 0;
  }
  // A read the user ended after `tries` unanswered tries of one request: the
  // next read of the drive goes on counting, so moves made while a drive
  // falls silent do not start its tries anew.
  void TriedUnanswered(int node, int tries) {
    if (In(node)) unanswered_[size_t(node)] = tries;
  }
  int UnansweredTries(int node) const { return In(node) ? unanswered_[size_t(node)] : 0; }
  // The E-stop's further tries of the drive still run: its stop comes first,
  // so nothing else is asked of it meanwhile.
  void SetStopping(int node, bool stopping) {
    if (In(node)) stopping_[size_t(node)] = stopping;
  }
  bool Stopping(int node) const { return In(node) && stopping_[size_t(node)]; }
  // Everything is forgotten when the line changes.
  void Forget() {
    silent_.reset();
    failedThisPass_.reset();
    probes_.reset();
    stopping_.reset();
    unanswered_.fill(0);
  }

  // The tick wants a silent drive probed; the probes go out at its end.
  void WantProbe(int node) {
    if (In(node)) probes_[size_t(node)] = true;
  }
  std::vector<int> TakeProbes() {
    std::vector<int> nodes;
    for (size_t n = 0; n < probes_.size(); ++n)
      if (probes_[n]) nodes.push_back(int(n));
    probes_.reset();
    return nodes;
  }

 private:
  static bool In(int node) { return node >= 0 && node < 256; }
  std::bitset<256> silent_, failedThisPass_, probes_, stopping_;
  std::array<int, 256> unanswered_{};
  bool held_ = false;
};

}  // namespace talvero
