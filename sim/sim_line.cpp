/*
 * Routes host bytes to simulated drives under one mutex. In modem and node-zero modes Feed echoes
 * the bytes; in drive mode it pushes them one at a time through the request decoder and hands each
 * complete request to HandleRequest. HandleRequest logs the request, consults the fault plan, asks
 * the addressed SimDrive for its answer and frames the replies into timed Output records. The
 * server later reports when each answer went out through NoteReply, which finds the log entry by
 * the id stamped on the Output. Every public method takes mu_, so the drives, the log and the
 * framing change one call at a time.
 */
#include "sim/sim_line.h"

#include <algorithm>
#include <chrono>

namespace talvero::sim {

// Both callers here already hold mu_, so this reads clock_ without locking again. An injected
// clock lets fault rules that last a while be tested without waiting.
int64_t SimLine::NowMs() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SimLine::SetClock(std::function<int64_t()> nowMs) {
  std::lock_guard<std::mutex> lock(mu_);
  clock_ = std::move(nowMs);
}

SimDrive& SimLine::AddDrive(int node, Family family) {
  std::lock_guard<std::mutex> lock(mu_);
  // operator[] creates the slot when it is missing. Assigning a new unique_ptr destroys any drive
  // already at that node, along with all of its state.
  auto& slot = drives_[node];
  slot = std::make_unique<SimDrive>(node, family);
  return *slot;
}

void SimLine::RemoveDrive(int node) {
  std::lock_guard<std::mutex> lock(mu_);
  drives_.erase(node);
}

bool SimLine::HasDrive(int node) const {
  std::lock_guard<std::mutex> lock(mu_);
  return drives_.count(node) != 0;
}

std::vector<int> SimLine::Nodes() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<int> n;
  for (const auto& [node, d] : drives_) n.push_back(node);
  return n;
}

SimDrive& SimLine::Drive(int node) {
  std::lock_guard<std::mutex> lock(mu_);
  return *drives_.at(node);
}

SimDrive* SimLine::Find(int node) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = drives_.find(node);
  return it == drives_.end() ? nullptr : it->second.get();
}

void SimLine::SetMode(LineMode m) {
  std::lock_guard<std::mutex> lock(mu_);
  mode_ = m;
  // Drops any partial modem command, so text typed before the switch cannot complete an AT line
  // later.
  modem_line_.clear();
}

LineMode SimLine::Mode() const {
  std::lock_guard<std::mutex> lock(mu_);
  return mode_;
}

void SimLine::AddFault(const FaultRule& rule) {
  std::lock_guard<std::mutex> lock(mu_);
  faults_.Add(rule);
}

void SimLine::ClearFaults() {
  std::lock_guard<std::mutex> lock(mu_);
  faults_.Clear();
}

void SimLine::SeedFaults(uint32_t seed) {
  std::lock_guard<std::mutex> lock(mu_);
  faults_.Seed(seed);
}

void SimLine::ResetFraming() {
  std::lock_guard<std::mutex> lock(mu_);
  decoder_.Reset();
}

bool SimLine::InFrame() const {
  std::lock_guard<std::mutex> lock(mu_);
  return decoder_.InFrame();
}

std::vector<LoggedRequest> SimLine::Log() const {
  std::lock_guard<std::mutex> lock(mu_);
  return log_;
}

std::vector<LoggedRequest> SimLine::LogFrom(size_t from) const {
  std::lock_guard<std::mutex> lock(mu_);
  // An index at or past the end gives an empty list rather than an invalid range, so a watcher can
  // pass the last size it saw.
  if (from >= log_.size()) return {};
  return std::vector<LoggedRequest>(log_.begin() + std::ptrdiff_t(from), log_.end());
}

size_t SimLine::LogSize() const {
  std::lock_guard<std::mutex> lock(mu_);
  return log_.size();
}

std::vector<std::string> SimLine::Requests(int node) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> r;
  for (const LoggedRequest& l : log_)
    if (l.node == node && !l.text) r.push_back(l.data);
  return r;
}

void SimLine::ClearLog() {
  std::lock_guard<std::mutex> lock(mu_);
  log_.clear();
}

void SimLine::NoteReply(uint64_t request, int64_t fromUs, int64_t toUs) {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (it->id != request) continue;
    // Keeps the earliest start and the latest end, so an answer written in several pieces spans
    // all of them; a start of -1 counts as not yet known. An id not in the log changes nothing.
    if (it->replyFromUs < 0 || fromUs < it->replyFromUs) it->replyFromUs = fromUs;
    it->replyToUs = std::max(it->replyToUs, toUs);
    return;
  }
}

std::vector<Output> SimLine::Feed(const std::string& bytes, int64_t atUs) {
  std::lock_guard<std::mutex> lock(mu_);
  // Microseconds come from the millisecond clock, e.g. NowMs 1500 gives atUs 1500000.
  if (atUs < 0) atUs = NowMs() * 1000;
  std::vector<Output> out;
  if (mode_ != LineMode::Drives) {
    out.push_back(Output{0, bytes});  // both echo
    if (mode_ == LineMode::Modem) {
      for (char c : bytes) {
        if (c == '\r') {
          // Any line that contains AT anywhere, e.g. "ATZ", gets OK when its CR arrives, after the
          // echo that was already queued.
          if (modem_line_.find("AT") != std::string::npos) out.push_back(Output{0, "\r\nOK\r\n"});
          modem_line_.clear();
        } else if (modem_line_.size() < 256) {
          modem_line_ += c;
        }
      }
    }
    return out;
  }
  for (char c : bytes) {
    // InFrame is read before the byte is fed, so frameStartUs_ is restamped on every byte outside
    // a frame (including the one that opens it) and held while the rest of the frame arrives.
    const bool begun = decoder_.InFrame();
    auto r = decoder_.Feed(uint8_t(c));
    if (!begun) frameStartUs_ = atUs;
    if (r) HandleRequest(*r, atUs, out);
  }
  return out;
}

void SimLine::HandleRequest(const Request& r, int64_t atUs, std::vector<Output>& out) {
  LoggedRequest entry{r.node, r.sequence, r.data, r.kind == Request::Kind::Text, false};
  // frameStartUs_ is -1 only before any byte has been fed; in that case the last byte's time
  // stands in for the first.
  entry.firstByteUs = frameStartUs_ >= 0 ? frameStartUs_ : atUs;
  entry.lastByteUs = atUs;
  // Ids start at 1, which keeps them apart from the 0 carried by echo and modem outputs.
  entry.id = nextId_++;
  auto it = drives_.find(r.node);
  // A frame with a bad checksum, or for a node nobody holds, goes unanswered.
  if (!r.checksumOk || it == drives_.end()) {
    log_.push_back(entry);
    return;
  }
  // Faults are matched only for good frames addressed to a held drive. A silent match logs the
  // request as unanswered and never reaches the drive, so its state does not change.
  AppliedFaults f = faults_.Match(r.node, r.data, NowMs());
  if (f.silent) {
    log_.push_back(entry);
    return;
  }
  SimDrive& d = *it->second;
  if (r.kind == Request::Kind::Text) {
    std::string text;
    // Each reply line gets the drive's line end appended, e.g. "A" and "B" with CR LF give
    // "A\r\nB\r\n". Text answers go out unframed, with only the fault delay applied.
    for (const std::string& line : d.HandleText(r.data)) text += line + d.TextLineEnd();
    entry.answered = true;
    log_.push_back(entry);
    out.push_back(Output{f.delayMs, text, entry.id});
    return;
  }
  Answer a = d.Handle(r.data);
  int n = int(a.replies.size());
  // A non-negative cutAtReply keeps only that many replies, e.g. 3 replies cut at 1 send 1. Cut to
  // 0, the request is logged as unanswered.
  if (f.cutAtReply >= 0 && f.cutAtReply < n) n = f.cutAtReply;
  entry.answered = n > 0;
  log_.push_back(entry);
  for (int i = 0; i < n; ++i) {
    std::string framed = faults_.Damage(f, i, EncodeReply(r.sequence, a.replies[size_t(i)]));
    // Only the first reply waits, for the fault delay plus the drive's own pause; the others
    // follow at once. Each reply is framed with the request's sequence number before Damage may
    // alter it.
    out.push_back(Output{i == 0 ? f.delayMs + a.pauseMs : 0, framed, entry.id});
  }
  // Noise goes after all the replies and is tied to the same request id.
  if (f.noise > 0) out.push_back(Output{0, faults_.Noise(f.noise), entry.id});
}

}  // namespace talvero::sim
