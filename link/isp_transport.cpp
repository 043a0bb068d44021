// The packet transport: the line, framing, reply checks, the try loop and the
// failure bookkeeping that every drive operation shares.
#include "link/isp.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "link/link_text.h"
#include "platform/clock/clock.h"
#include "platform/serial/serial_port_object.h"
#include "platform/ui/prompter.h"
#include "runtime/int16.h"

namespace {
constexpr uint8_t kStart = 0x5B;
constexpr int kCarriageReturn = 13;

// The packet checksum: the data bytes summed modulo 256.
uint8_t Sum(std::string_view data) {
  uint8_t sum = 0;
  for (char c : data) sum = uint8_t(sum + uint8_t(c));
  return sum;
}
}  // namespace

ISP::ISP() = default;

ISP::ISP(std::unique_ptr<talvero::SerialPort> port) : port_(std::move(port)) {}

ISP::~ISP() { ClosePort(); }

void ISP::SetPort(std::unique_ptr<talvero::SerialPort> port) {
  if (port_) port_->Close();
  handle_ = 0;
  ForgetProbes();
  port_ = std::move(port);
}

talvero::SerialPort& ISP::Port() {
  if (!port_) port_ = std::make_unique<talvero::SerialPortObject>();
  return *port_;
}

talvero::PortFailure ISP::LastOpenFailure() const {
  return port_ ? port_->LastFailure() : talvero::PortFailure{};
}

void ISP::OpenPort(int16_t n) {
  if (n <= 0) {
    // Off-line really lets go of the line, so no other program is locked out
    // and a later open does not leak the old one.
    ClosePort();
    return;
  }
  auto& port = Port();
  auto& clock = talvero::TheClock();
  port.SetPortNumber(n);
  port.SetSpeed(19200);
  port.SetDataBits(8);
  port.SetLineSetting(talvero::LineSetting::Parity, 0);
  port.SetLineSetting(talvero::LineSetting::StopBits, 0);
  port.SetLineSetting(talvero::LineSetting::FlowControl, 0);
  port.SetLineSetting(talvero::LineSetting::CarrierWatch, 0);
  if (handle_ > 0) {
    clock.ProcessEvents();
    port.Close();
    clock.ProcessEvents();
  }
  lineGone_ = false;
  lostDevice_.clear();
  handle_ = port.Open();
  clock.ProcessEvents();
  if (handle_ < 0) handle_ = 0;
  sequence_ = 32;
  // No probe of the old line, or of the old numbering, holds the new one.
  ForgetProbes();
}

void ISP::ClosePort() {
  if (port_) port_->Close();
  handle_ = 0;
  ForgetProbes();
}

void ISP::GoSleep(int32_t ms) { talvero::TheClock().SleepMs(ms); }

bool ISP::Unframeable(int node, const std::string& data) {
  return node < 0 || node > 255 || data.size() > kMaxRequestData;
}

void ISP::SendPacket(int node, const std::string& data) {
  if (handle_ <= 0 || Unframeable(node, data)) return;
  const uint64_t stops = stops_;
  const bool waited = TakeTurn();
  if (handle_ <= 0) return;  // closed while it waited
  if (stops_ != stops) return;  // an E-stop ran while it waited: it ends this request
  if (waited && AfterTurnWait && !stopPosting_) {
    // A copy: the hook may replace itself.
    const std::function<bool(int)> hook = AfterTurnWait;
    if (!hook(node)) return;
  }
  ++packetsSent_;
  if (++sequence_ > 64) sequence_ = 32;
  auto& port = Port();
  port.WriteByte(kStart);
  port.WriteByte(uint8_t(node));
  port.WriteByte(sequence_);
  port.WriteByte(uint8_t(data.size()));
  for (char c : data) port.WriteByte(uint8_t(c));
  port.WriteByte(Sum(data));
  CheckLine();
}

void ISP::CheckLine() {
  if (handle_ <= 0 || !port_ || !port_->LineGone()) return;
  // Off-line at once: every later request fails without waiting on a dead line.
  lostDevice_ = port_->DevicePath();
  port_->Close();
  handle_ = 0;
  ForgetProbes();
  lineGone_ = true;
  if (LineGoneHook) LineGoneHook();
}

std::string ISP::ReadBytes(int n) {
  std::string out;
  out.reserve(size_t(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    int b = WaitByte(i == 0 ? FirstByteTimeout : NextByteTimeout);
    if (b < 0) {
      CheckLine();
      return "";
    }
    heard_ = true;
    out.push_back(char(b));
  }
  return out;
}

int ISP::WaitByte(int32_t timeoutMs) {
  auto& port = Port();
  // Its pause ran out inside a loop the hook ran, and an E-stop try took the line.
  if (replyDue_ > 0 && std::exchange(preempted_, false)) return -1;
  if (!WhileReplyDue || replyDue_ == 0 || timeoutMs <= kReplyLookMs) return port.ReadByte(timeoutMs);
  auto& clock = talvero::TheClock();
  const int64_t due = clock.NowMs() + timeoutMs;
  const int64_t outerDue = std::exchange(replyDueAtMs_, due);
  int b = -1;
  for (;;) {
    const int64_t left = due - clock.NowMs();
    b = port.ReadByte(int32_t(std::clamp<int64_t>(left, 0, kReplyLookMs)));
    if (b >= 0 || left <= kReplyLookMs || handle_ <= 0 || port.LineGone()) break;
    RunWaitHook(WhileReplyDue);
    if (stops_ != requestStops_) {
      b = -2;
      break;
    }
    if (std::exchange(preempted_, false)) {
      // Its time ran out inside a loop the hook ran, and an E-stop try took the line.
      b = -1;
      break;
    }
  }
  replyDueAtMs_ = outerDue;
  return b;
}

void ISP::Pause(int32_t ms) {
  if (!WhileReplyDue || ms <= kReplyLookMs) {
    GoSleep(ms);
    return;
  }
  auto& clock = talvero::TheClock();
  const int64_t due = clock.NowMs() + ms;
  // The reply is due by the end of the pause and one first-byte wait.
  const int64_t outerDue = std::exchange(replyDueAtMs_, due + FirstByteTimeout);
  for (int64_t left = ms; left > 0 && stops_ == requestStops_ && !preempted_; left = due - clock.NowMs()) {
    clock.SleepMs(std::min<int64_t>(left, kReplyLookMs));
    if (due - clock.NowMs() <= 0) break;
    RunWaitHook(WhileReplyDue);
  }
  replyDueAtMs_ = outerDue;
}

void ISP::RunWaitHook(const std::function<void()>& hook) {
  if (waitHooks_++ == 0) hookSinceMs_ = talvero::TheClock().NowMs();
  // A copy: the hook may replace itself.
  const std::function<void()> run = hook;
  run();
  --waitHooks_;
}

bool ISP::FreeStuckLine() {
  // A request waits its turn or its reply, but a loop its wait let run (a
  // box opened there) keeps it from going on: once its reply's time is up,
  // the line is free for an E-stop try, and the request's try is over.
  if (probe_ || waitHooks_ == 0 || handle_ <= 0) return false;
  const int64_t now = talvero::TheClock().NowMs();
  if (now - hookSinceMs_ < kStuckMs) return false;
  if (replyDue_ > 0) {
    if (now < replyDueAtMs_) return false;
    preempted_ = true;
  }
  drainDue_ = true;
  return true;
}

std::string ISP::GetPacket(int16_t& expected) {
  std::string data;
  if (handle_ > 0 && !ReadPacket(expected, data)) FlushPackets();
  return data;
}

bool ISP::ReadPacket(int16_t& expected, std::string& data) {
  data.clear();
  if (handle_ <= 0) return false;
  std::string raw;
  if (expected > 0) {
    raw = ReadBytes(expected + 4);
    if (raw.size() != size_t(expected) + 4) raw.clear();
  } else {
    raw = ReadBytes(3);
    if (raw.size() == 3) {
      raw += ReadBytes(uint8_t(raw[2]) + 1);
      expected = int16_t(int(raw.size()) - 4);
    } else {
      raw.clear();
    }
  }
  const bool good = !raw.empty() && expected >= 1 && uint8_t(raw[0]) == kStart &&
                    uint8_t(raw[1]) == sequence_ && uint8_t(raw[2]) == uint8_t(expected) &&
                    Sum(std::string_view(raw).substr(3, size_t(expected))) == uint8_t(raw[3 + expected]);
  if (good) data = raw.substr(3, size_t(expected));
  return good;
}

void ISP::FlushPackets() {
  if (handle_ <= 0) return;
  // A line that never goes quiet (a babbling device, a wrong speed) must not
  // hold the program: stop after a few first-byte time-outs' worth of time or
  // a few kilobytes, whichever comes first.
  auto& clock = talvero::TheClock();
  const int64_t start = clock.NowMs();
  const int64_t limitMs = int64_t(kFlushTimeOuts) * (FirstByteTimeout > 0 ? FirstByteTimeout : 1);
  size_t drained = 0;
  while (!ReadBytes(4).empty()) {
    drained += 4;
    if (drained >= kFlushByteLimit || clock.NowMs() - start >= limitMs) break;
  }
}

void ISP::SendString(const std::string& text) {
  const auto bytes = Outgoing(text);
  if (!bytes) return;
  TakeTurn();
  if (handle_ <= 0) return;  // closed while it waited
  auto& port = Port();
  for (char c : *bytes) port.WriteByte(uint8_t(c));
  port.WriteByte(kCarriageReturn);
}

std::string ISP::GetString() {
  std::string out;
  // Bounded like the flush, for a line that talks without ever ending a line.
  while (out.size() < kStringByteLimit) {
    std::string b = ReadBytes(1);
    if (b.empty() || b[0] == char(kCarriageReturn)) break;
    out += b;
  }
  return linktext::FromDrive(out);
}

bool ISP::CheckForNodalDrives() {
  if (handle_ > 0) TakeTurn();
  if (handle_ > 0) {
    for (int i = 0; i < 5; ++i) Port().WriteString("AT\r");
  }
  GoSleep(50);
  std::string reply = handle_ > 0 ? Port().ReadString(128, 250) : std::string();
  talvero::MessageBox box;
  box.title = "Error!";
  box.buttons = talvero::Buttons::Ok;
  box.icon = talvero::Icon::Critical;
  if (reply.find("OK") != std::string::npos) {
    box.text = "It appears a MODEM is out on the selected COM port, not a drive!\n\n"
               "Select the correct COM port.";
    talvero::ThePrompter().Message(box);
    return false;
  }
  if (reply.find("AT") != std::string::npos) {
    box.text = "It appears a drive at Node 0 or a MODEM is\nout on the selected COM port!\n\n"
               "Select a correct COM port or choose a \nnon-zero Node number.";
    talvero::ThePrompter().Message(box);
    return false;
  }
  return true;
}

void ISP::isBad(int node) {
  ++FailedOperations;
  ErrorCount = rt::SaturatingIncrement(ErrorCount);
  if (node < 0 || node > 255) return;
  ++nodeFailures_[size_t(node)];
  ++anyNodeFailures_;
  int16_t& count = NodeErrorCount[size_t(node)];
  count = rt::SaturatingIncrement(count, kNodeErrorCap);
  AxisHadTimeOuts = count >= kNodeErrorsForTimeOuts;
}

std::string ISP::Transact(int node, const std::string& data, int32_t pauseMs, int16_t expected,
                          int tries, const std::function<bool()>& stop) {
  // Refused before anything is framed: it could not be sent as one packet.
  LastReplyDamaged = false;
  LastRequestCut = false;
  LastRequestSent = false;
  if (Unframeable(node, data)) return "";
  // Only the bytes read for this request count: the pause and the stop check
  // let window events run, and a timer's own request may come and go there.
  bool heard = false;
  // Copies: the hooks may be replaced while they run (window events run there).
  const std::function<bool(int)> gate = BeforeRetry;
  const std::function<bool(int)> afterTry = AfterUnansweredTry;
  // An E-stop begun meanwhile ends the request after the try on the line,
  // or at once while its reply is awaited.
  const uint64_t stops = stops_;
  const uint64_t outerStops = std::exchange(requestStops_, stops);
  // Tries that went out and waited their whole time for no valid reply:
  // only they count against the drive.
  int spent = 0;
  bool sentAny = false;
  int t = 1;
  std::string reply;
  for (; t <= tries; ++t) {
    if (t > 1 && stop && stop()) break;
    if (t > 1 && gate && !gate(node)) break;
    if (stops_ != stops) break;
    const uint64_t sent = packetsSent_;
    SendPacket(node, data);
    // Off-line, every try still takes its pause and fails, as it always has.
    if (stops_ != stops || (handle_ > 0 && packetsSent_ == sent)) break;
    sentAny = sentAny || handle_ > 0;
    preempted_ = false;  // only a wait of this try may be cut for a stop
    ++replyDue_;
    if (pauseMs > 0) Pause(pauseMs);
    int16_t len = expected;
    heard_ = false;
    const bool good = stops_ == stops && ReadPacket(len, reply);
    heard = heard || heard_;
    if (good) {
      --replyDue_;
      Heard(node);
      break;
    }
    reply.clear();
    if (stops_ == stops) ++spent;
    bool over = stops_ != stops;
    if (!over && afterTry) {
      --replyDue_;
      over = !afterTry(node) || stops_ != stops;
      ++replyDue_;
    }
    // What still comes of a try cut short, or of a quick one, is drained
    // before the next request goes out; so is it when an E-stop try waits
    // for the line, since that one's answer is told by its sequence number.
    if (over || StopsQueued) drainDue_ = true;
    else FlushPackets();
    --replyDue_;
    if (over || stops_ != stops) break;
  }
  requestStops_ = outerStops;
  LastRequestSent = sentAny;
  if (!reply.empty()) return reply;
  LastReplyDamaged = heard;
  LastRequestCut = spent == 0 && t <= tries;
  return "";
}

std::optional<std::string> ISP::Outgoing(const std::string& text) {
  auto bytes = linktext::ToDrive(text);
  // Not a line failure: counted only so callers see the operation failed.
  if (!bytes) ++FailedOperations;
  return bytes;
}

std::string ISP::Ask(int node, const std::string& data, int32_t pauseMs, int16_t expected, int tries) {
  std::string reply = Transact(node, data, pauseMs, expected, tries);
  if (!reply.empty()) return reply;
  // Cut short before any try was spent (the E-stop, the caller's move, a
  // closed line): the operation failed, but the drive is not to blame.
  if (LastRequestCut) ++FailedOperations;
  else isBad(node);
  return reply;
}

bool ISP::Ack(int node, const std::string& data, int32_t pauseMs, int tries) {
  return !Ask(node, data, pauseMs, 1, tries).empty();
}

void ISP::Heard(int node) {
  if (node <= 0 || node > 255 || !Answered) return;
  // A copy: the hook may replace itself.
  const std::function<void(int)> hook = Answered;
  hook(node);
}
