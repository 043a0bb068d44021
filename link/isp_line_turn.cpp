// The line's turn: a probe of a drive known to be silent holds the line
// until its reply is whole or its time is up, its reply is taken without a
// blocking wait, and every write to the line waits for it first.
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "link/isp.h"
#include "platform/clock/clock.h"

namespace {
constexpr uint8_t kStart = 0x5B;
// A status reply: start, sequence, length, two data bytes, checksum; an
// E-stop's acknowledgement has one data byte.
constexpr size_t kProbeData = 2;
constexpr size_t kStopData = 1;
constexpr size_t ReplySize(size_t data) { return data + 4; }

enum class Reply { Partial, Whole, Damaged };

// The value kept for a node, taken out once.
template <class T>
std::optional<T> TakeFor(std::vector<std::pair<int, T>>& kept, int node) {
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first == node) {
      const T value = it->second;
      kept.erase(it);
      return value;
    }
  return std::nullopt;
}

// Where the probe's reply stands in what arrived. Bytes before a start byte
// followed by the probe's sequence are not its reply and are passed over.
Reply Judge(std::string_view raw, uint8_t sequence, size_t data, size_t* at = nullptr) {
  for (size_t i = 0; i < raw.size(); ++i) {
    if (uint8_t(raw[i]) != kStart) continue;
    if (i + 1 >= raw.size()) return Reply::Partial;
    if (uint8_t(raw[i + 1]) != sequence) continue;
    if (i + ReplySize(data) > raw.size()) return Reply::Partial;
    uint8_t sum = 0;
    for (size_t k = 0; k < data; ++k) sum = uint8_t(sum + uint8_t(raw[i + 3 + k]));
    const bool good = uint8_t(raw[i + 2]) == data && sum == uint8_t(raw[i + 3 + data]);
    if (at) *at = i;
    return good ? Reply::Whole : Reply::Damaged;
  }
  return Reply::Partial;
}
}  // namespace

void ISP::PostProbe(int node) {
  if (handle_ <= 0 || Unframeable(node, "Q")) return;
  LookForProbeReply();
  if (probe_ && probe_->node == node) return;  // already asked, still in time
  SendPacket(node, "Q");                        // waits for another node's probe
  if (handle_ > 0) probe_ = Probe{node, sequence_, talvero::TheClock().NowMs(), -1, {}};
}

void ISP::PostStop(int node, bool last, int32_t waitMs) {
  if (handle_ <= 0 || Unframeable(node, "\x1B")) return;
  LookForProbeReply();
  const uint64_t sent = packetsSent_;
  stopPosting_ = true;
  SendPacket(node, "\x1B");  // waits for a probe that holds the line
  stopPosting_ = false;
  if (handle_ <= 0) return;
  if (packetsSent_ == sent) {
    // A new E-stop began while it waited: it was never on the line.
    stopsDone_.emplace_back(node, StopEnd::Cut);
    return;
  }
  probe_ = Probe{node, sequence_, talvero::TheClock().NowMs(), -1, {}};
  probe_->stop = true;
  probe_->counts = last;
  probe_->waitMs = waitMs;
}

std::optional<ISP::StopEnd> ISP::TakeStop(int node) {
  LookForProbeReply();
  return TakeFor(stopsDone_, node);
}

bool ISP::EStopTry(int node, int32_t waitMs, bool counts) {
  // Posted and waited for here: its answer is told by its sequence number,
  // so bytes of a request the E-stop cut short do not spoil it, and what
  // comes late is drained before the next request.
  if (handle_ <= 0 || Unframeable(node, "\x1B")) {
    if (counts) isBad(node);
    return false;
  }
  PostStop(node, counts, std::min(waitMs, FirstByteTimeout));
  auto& port = Port();
  auto& clock = talvero::TheClock();
  while (probe_ && probe_->stop && probe_->node == node) {
    const int64_t left = ProbeDue() - clock.NowMs();
    const int b = port.ReadByte(int32_t(std::clamp<int64_t>(left, 0, FirstByteTimeout + NextByteTimeout)));
    if (b >= 0) {
      probe_->raw.push_back(char(b));
      probe_->lastByteMs = clock.NowMs();
    }
    LookForProbeReply();
  }
  const std::optional<StopEnd> end = TakeFor(stopsDone_, node);
  // An unanswered last try counted itself; one cut short or lost with the line did not.
  if (counts && end != StopEnd::Answered && end != StopEnd::Unanswered) isBad(node);
  return end == StopEnd::Answered;
}

std::vector<int> ISP::ProbesAnswered() {
  LookForProbeReply();
  return std::exchange(probesAnswered_, {});
}

std::string ISP::Arrived(size_t limit) {
  std::string out;
  if (handle_ <= 0) return out;
  auto& port = Port();
  while (out.size() < limit) {
    const int b = port.ReadByte(0);
    if (b < 0) break;
    out.push_back(char(b));
  }
  CheckLine();
  return out;
}

void ISP::LookForProbeReply() {
  if (!probe_) return;
  const std::string got = Arrived(kFlushByteLimit - std::min(probe_->raw.size(), kFlushByteLimit));
  if (handle_ <= 0) {
    ForgetProbes();
    return;
  }
  const int64_t now = talvero::TheClock().NowMs();
  if (!got.empty()) {
    probe_->raw += got;
    probe_->lastByteMs = now;
  }
  size_t at = 0;
  const size_t data = probe_->stop ? kStopData : kProbeData;
  const Reply reply = Judge(probe_->raw, probe_->sequence, data, &at);
  if (reply == Reply::Whole && probe_->stop) {
    const int node = probe_->node;
    stopsDone_.emplace_back(node, StopEnd::Answered);
    EndProbe();
    Heard(node);
    return;
  }
  if (reply == Reply::Whole) {
    const int node = probe_->node;
    const std::string& raw = probe_->raw;
    std::erase_if(probeStatus_, [&](const auto& p) { return p.first == node; });
    probeStatus_.emplace_back(node, uint16_t(uint8_t(raw[at + 3]) | uint8_t(raw[at + 4]) << 8));
    EndProbe();
    if (std::find(probesAnswered_.begin(), probesAnswered_.end(), node) == probesAnswered_.end())
      probesAnswered_.push_back(node);
    Heard(node);
    return;
  }
  if (reply == Reply::Damaged || now >= ProbeDue() || probe_->raw.size() >= kFlushByteLimit) {
    if (probe_->stop) {
      // An E-stop try with no valid answer: the last one counts its failure.
      stopsDone_.emplace_back(probe_->node, StopEnd::Unanswered);
      if (probe_->counts) isBad(probe_->node);
    }
    EndProbe();
  }
}

int64_t ISP::ProbeDue() const {
  // A begun reply may go on at byte rate past the first-byte time-out, but
  // not longer than a status reply can take, nor on a line that babbles.
  const size_t data = probe_->stop ? kStopData : kProbeData;
  int64_t due = probe_->sentMs + (probe_->waitMs > 0 ? probe_->waitMs : FirstByteTimeout);
  if (probe_->lastByteMs >= 0) {
    const int64_t longest = due + int64_t(ReplySize(data) - 1) * NextByteTimeout;
    due = std::min(std::max(due, probe_->lastByteMs + NextByteTimeout), longest);
  }
  return due;
}

std::optional<uint16_t> ISP::TakeProbeStatus(int node) { return TakeFor(probeStatus_, node); }

void ISP::BeginStopAll() {
  ++stops_;
  // The E-stop does not wait for a probe's reply: what comes of it is
  // drained. An E-stop try it cuts short counts as none.
  if (probe_ && probe_->stop) stopsDone_.emplace_back(probe_->node, StopEnd::Cut);
  if (probe_) EndProbe();
  // A request's reply may still be coming in: it is nobody's now.
  if (replyDue_ > 0) drainDue_ = true;
}

bool ISP::StopSlackOver() const { return talvero::TheClock().NowMs() - lastStopEndMs_ >= kStopSlackMs; }

void ISP::EndProbe() {
  if (probe_ && probe_->stop) lastStopEndMs_ = talvero::TheClock().NowMs();
  probe_.reset();
  drainDue_ = true;
}

void ISP::ForgetProbes() {
  probe_.reset();
  stopsDone_.clear();
  probesAnswered_.clear();
  probeStatus_.clear();
  drainDue_ = false;
}

bool ISP::TakeTurn() {
  LookForProbeReply();
  if (!probe_ && StopTurn && !inStopTurn_ && !stopPosting_ && StopSlackOver()) {
    // Requests and the E-stop's further tries take turns: a try waiting for
    // the line goes before a request once the requests had their time.
    inStopTurn_ = true;
    const std::function<void()> turn = StopTurn;
    turn();
    inStopTurn_ = false;
  }
  auto& clock = talvero::TheClock();
  const bool waited = probe_.has_value();
  ++turnWaiting_;
  while (probe_) {
    clock.SleepMs(kLineTurnStepMs);
    if (WhileLineBusy) RunWaitHook(WhileLineBusy);
    LookForProbeReply();
  }
  --turnWaiting_;
  // The rest of a damaged reply, a reply past its time-out: nobody's.
  if (drainDue_) {
    drainDue_ = false;
    Arrived(kFlushByteLimit);
  }
  return waited;
}
