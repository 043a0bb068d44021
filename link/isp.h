#pragma once
// ISP: the one link to the drives on the serial line. Every drive operation is
// one blocking call that frames a request, reads and checks the reply, retries,
// and on its last failed try returns the operation's failure value and counts
// the failure. Nothing here raises an error or shows a box, except the line
// check, which warns about a modem or a node-0 drive.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

class ISP {
 public:
  // The serial port object is created on first use.
  ISP();
  explicit ISP(std::unique_ptr<talvero::SerialPort> port);
  ~ISP();
  ISP(const ISP&) = delete;
  ISP& operator=(const ISP&) = delete;

  // Replaces the port object (closing the line the old one held).
  void SetPort(std::unique_ptr<talvero::SerialPort> port);

  // ---- Public state ----
  int16_t Retries = 8;              // tries per drive operation
  int16_t ErrorCount = 0;           // failed operations since creation; saturates
  int32_t FirstByteTimeout = 750;   // ms, first byte of every read
  int32_t NextByteTimeout = 300;    // ms, each further byte
  std::array<int16_t, 256> NodeErrorCount{};  // failures per node, capped
  bool AxisHadTimeOuts = false;     // the last failing node has failed often
  uint16_t Status2Bits = 0;         // the last second status word read
  // Every operation that ended in its failure value; never saturates, so a
  // caller can tell a failed read from a real "0" or "" (link/failure_watch.h).
  uint64_t FailedOperations = 0;
  // Of those, the ones counted against a node, and against any node: a
  // caller tells its own request's failure from one of another drive's that
  // ended while its request waited (an E-stop try's, say). Never saturate.
  uint64_t NodeFailures(int node) const { return node >= 0 && node < 256 ? nodeFailures_[size_t(node)] : 0; }
  uint64_t AnyNodeFailures() const { return anyNodeFailures_; }
  // The last request's tries brought bytes but no valid reply (damage on the
  // line), as against silence; set by every request that waits for a reply.
  bool LastReplyDamaged = false;
  // The last request ended with none of its tries sent and answered or
  // spent: an E-stop or the caller's move cut it. It counted no failure of
  // the drive (the operation still returned its failure value).
  bool LastRequestCut = false;
  // The last request had a try on the line.
  bool LastRequestSent = false;

  // Asked before each further try of a request, with its node; false ends
  // the request there, as a failure. The status tick lets window events run
  // here and gives a drive it knows to be silent one try.
  std::function<bool(int node)> BeforeRetry;
  // Called after a try that brought no valid reply, before the line is
  // drained for the next: the window lets its events run there, so an E-stop
  // clicked during a try goes out without waiting for the drain. False, or an
  // E-stop started meanwhile, ends the request there.
  std::function<bool(int node)> AfterUnansweredTry;
  // Called every kReplyLookMs while a request waits for its reply, for the
  // line's drain, or for its pause: the window lets its events run there, so
  // an E-stop clicked meanwhile goes out at once. An E-stop begun there ends
  // the request; the E-stop's own tries never call it.
  std::function<void()> WhileReplyDue;
  static constexpr int kReplyLookMs = 20;
  // Called when a request waited for the line's turn (a probe or an E-stop
  // try held it), before it goes out: false, and it is not sent.
  std::function<bool(int node)> AfterTurnWait;
  // Called once when the open line goes away (hung up, unplugged): the link
  // has closed it and is off-line. It runs inside the request that noticed.
  std::function<void()> LineGoneHook;
  // Whether the line went away since the last OpenPort, and which device it was.
  bool LineGone() const { return lineGone_; }
  const std::string& LostDevice() const { return lostDevice_; }

  static constexpr int16_t kNodeErrorCap = 16384;
  static constexpr int16_t kNodeErrorsForTimeOuts = 11;
  static constexpr size_t kMaxRequestData = 255;
  static constexpr size_t kFlushByteLimit = 4096;
  static constexpr int kFlushTimeOuts = 4;  // FirstByteTimeouts a flush may last
  static constexpr size_t kStringByteLimit = 4096;

  // ---- Transport ----
  void OpenPort(int16_t n);  // 0 = off-line (closes the line)
  void ClosePort();
  int32_t theHandle() const { return handle_; }
  // Why the last OpenPort(n > 0) left the link off-line.
  talvero::PortFailure LastOpenFailure() const;
  void GoSleep(int32_t ms);
  void SendPacket(int node, const std::string& data);
  std::string GetPacket(int16_t& expected);  // expected 0 = any length; set to the length read
  void FlushPackets();
  void SendString(const std::string& text);
  std::string GetString();
  bool CheckForNodalDrives();

  // ---- Variables and commands ----
  bool Exec(int node, const std::string& command);
  void ChangeValue(int node, const std::string& name, const std::string& value);
  std::string ValueOf(int node, const std::string& name);
  float NewValueOf(int node, const std::string& name);
  float MinMax(int node, uint8_t k, const std::string& name);

  // ---- Probes of a drive known to be silent, and the line's turn ----
  // One request on the line at a time, the probe included. A probe is a
  // status request that returns at once but holds the line until its reply
  // is whole, or FirstByteTimeout has passed since it went out with no reply
  // begun (a begun reply gets NextByteTimeout after each byte, up to the
  // longest a status reply may take). Every write to the line (a request, a
  // text line, the line check, another probe) first waits for that: it polls
  // the line every kLineTurnStepMs and calls WhileLineBusy between polls.
  // One probe at a time; a probe of the node whose probe is pending is not
  // sent again. Closing or opening the line forgets probes and their answers.
  void PostProbe(int node);
  // Reads what has arrived, without waiting, and returns the nodes whose
  // probes were answered since the last call (also those taken while a
  // request waited its turn), each once. A probe still within its time-out
  // stays pending; one past it is dropped. Bytes found at the first look
  // after the time-out still count: the caller's timer decides how late it looks.
  std::vector<int> ProbesAnswered();
  // A probe holds the line, or an answer waits for ProbesAnswered. As of the
  // last look: poll ProbesAnswered on a short timer until this is false.
  bool ProbesPending() const { return probe_.has_value() || !probesAnswered_.empty(); }
  // A probe or a posted E-stop try holds the line now.
  bool LineHeld() const { return probe_.has_value(); }
  // One E-stop try posted like a probe: it holds the line until its answer
  // is whole or its time-out (waitMs, 0 = FirstByteTimeout, for the reply's
  // first byte) has passed, and the window does not wait for it. `last`: its
  // failure is the stop's, and counts.
  void PostStop(int node, bool last, int32_t waitMs = 0);
  // How a posted E-stop try ended: answered, not answered within its time,
  // or cut short by a new E-stop of every drive (it counts as no try).
  enum class StopEnd { Answered, Unanswered, Cut };
  // How the node's posted E-stop try ended, taken once: nothing while it
  // still holds the line (or none was posted).
  std::optional<StopEnd> TakeStop(int node);
  // The E-stop's further tries wait for the line: a request that takes its
  // turn lets one go first (StopTurn), and a failed try's drain is left to
  // the stop, whose answer is told by its sequence number.
  bool StopsQueued = false;
  // Asked, when no probe holds the line, before a request waits its turn:
  // it may post the next E-stop try, which then goes first.
  std::function<void()> StopTurn;
  // A request's try is on the line or its turn is awaited: nothing else may
  // be posted now.
  bool LineWanted() const { return replyDue_ > 0 || turnWaiting_ > 0; }
  // The request that wants the line cannot go on: a loop that its wait let
  // run (a box) has held it kStuckMs and its reply's time is up. True when
  // the line is free for an E-stop try now; that request's try is then over.
  bool FreeStuckLine();
  // After an E-stop try ends, requests have the line this long before the
  // next try goes first: the window's reads go on between the tries, and
  // the tries stay one time-out and less than 0.3 s apart.
  static constexpr int kStopSlackMs = 200;
  bool StopSlackOver() const;
  static constexpr int kStuckMs = 100;
  // The status word the node's answered probe brought (a probe is a status
  // request), taken once; nothing when its last probe went unanswered.
  std::optional<uint16_t> TakeProbeStatus(int node);
  // Called between the polls of a write that waits for a probe to let go of
  // the line (the window lets its events run here). The wait counts no try
  // and no failure and cannot be ended: it lasts until the probe is answered
  // or past its time-out, or the line closes. Unset: the wait just sleeps.
  // A write made from here waits for the same probe, then goes out.
  std::function<void()> WhileLineBusy;
  // Called once for each request a drive answers with a valid reply (a
  // multi-block answer counts once), for every kind of request and for a
  // probe's reply when it is taken; never for a failure, a damaged reply or
  // node 0. It runs inside the request: it must not use the line.
  std::function<void(int node)> Answered;
  static constexpr int kLineTurnStepMs = 5;

  // ---- Status and faults ----
  uint16_t Status(int node);
  uint16_t Status2(int node);
  std::string FaultText(int node, uint8_t code);
  std::string GetDiag(int node, uint8_t k);
  bool Reset(int node);
  // tries 0 = Retries; the E-stop of all drives first gives each one try.
  bool EStop(int node, int tries = 0);
  // One E-stop try that counts no failure and waits only waitMs for the
  // reply's first byte: the drive stops when the request reaches it, so a
  // silent drive must not hold back the next one's stop. What comes later
  // is drained before the next request; the caller's later tries decide
  // whether the stop failed, so a silent drive counts once.
  bool EStopFirstTry(int node, int32_t waitMs);
  // The last of a drive's E-stop tries: the whole time-out, its failure
  // counted, and the line drained before the next request rather than at
  // once, so the window is not held a second time-out.
  bool EStopLastTry(int node);
  // The E-stop of every drive begins: every request under way ends after the
  // try on the line (nothing more of it is sent), and a probe that holds the
  // line lets go of it.
  void BeginStopAll();
  uint64_t StopsBegun() const { return stops_; }
  bool Cal(int node);

  static bool IsEnabled(uint16_t word) { return word & (1u << 0); }
  static bool IsFaulted(uint16_t word) { return word & (1u << 1); }
  static bool IsRunning(uint16_t word) { return word & (1u << 3); }
  static bool IsPaused(uint16_t word) { return word & (1u << 7); }
  static bool RunFault(uint16_t word) { return word & (1u << 13); }
  static bool IsHWEnabled(uint16_t word) { return word & (1u << 14); }
  bool Enabled(int node) { return IsEnabled(Status(node)); }
  bool Faulted(int node) { return IsFaulted(Status(node)); }
  bool Running(int node) { return IsRunning(Status(node)); }
  bool Paused(int node) { return IsPaused(Status(node)); }
  bool FinishedCap(int node) { return Status(node) & (1u << 8); }

  // ---- User variables ----
  bool AddUVName(int node, const std::string& name);
  bool DelUVName(int node, const std::string& name);  // "*" = all
  std::string GetUVName(int node, uint8_t slot);

  // ---- Identity, name, serial, clock, configuration ----
  // `stop`, when given, is asked before each further try: a search the user
  // stopped ends within the try under way.
  std::string WhoAmI(int node, const std::function<bool()>& stop = {});
  std::string Info(int node, uint8_t k, const std::string& text);
  std::string GetSerial(int node);
  bool SetSerial(int node, const std::string& text);
  std::string GetDriveName(int node);
  bool SetDriveName(int node, const std::string& name);
  bool SetTime(int node);
  bool SetConfig(int node, uint8_t k, const std::string& text);
  bool BigReset(int node, const std::string& text);
  static uint8_t BCD(int n);

  // ---- Program run control ----
  bool PgmRun(int node);
  bool PgmStop(int node);
  bool PgmPause(int node, int flag);  // odd flag (True) pauses, even continues
  bool Pgm1Step(int node);
  int16_t WhatStep(int node);

  // ---- Program text and store ----
  // name "" = the active program, otherwise the library edit buffer.
  // A program line as text; a skip reply (" " and the next line's number as a byte) as it came.
  std::string GetPgmLine(int node, uint8_t line, const std::string& name);
  bool SetPgmLine(int node, const std::string& name, uint8_t line, const std::string& text);
  std::string GetPgmName(int node, uint8_t slot);
  bool DeletePgm(int node, const std::string& name);
  bool LoadEB(int node, const std::string& name);
  bool LoadTEB(int node, const std::string& name);
  bool SaveEB(int node, const std::string& name);
  bool SaveTEB(int node, const std::string& name);
  bool ClearEB(int node);
  bool ClearTEB(int node);
  bool ForceSave(int node);
  void GetPgmProp(int node, const std::string& name, int unitCount, float& ratio, int16_t& units);
  void UpdateSettings(int node, const std::string& name, const std::string& ratioText, int units);

  // ---- Events ----
  std::string GetThread(int node, uint8_t n);
  bool SetThread(int node, int n, const std::string& text);
  int32_t GetThreadStat(int node);

  // ---- Capture ----
  bool GoCap(int node, int timebase, int upper, int lower, int trigger);
  bool StopCap(int node);
  std::string Cap(int node, uint8_t block);
  bool Yscale(int node, uint8_t channel, int16_t& type, float& scale, float& offset);
  std::string SpecialCap(int node);

  // ---- Memory, firmware, service functions ----
  std::string ReadNV(int node, int32_t address);
  bool WriteNV(int node, int32_t address, const std::string& data);
  bool Flash(int node, const std::string& text);
  bool Special(int node, const std::string& text);

 private:
  talvero::SerialPort& Port();
  std::string ReadBytes(int n);
  // After a failed read or write: the port says the device is gone.
  void CheckLine();
  void isBad(int node);
  // A request that could not be framed (too long, or a node outside 0..255).
  static bool Unframeable(int node, const std::string& data);
  int Tries(int extra = 0) const { return Retries + extra; }
  // Up to `tries` rounds of request, pause, reply; "" when none came. Counts nothing.
  std::string Transact(int node, const std::string& data, int32_t pauseMs, int16_t expected, int tries,
                       const std::function<bool()>& stop = {});
  // Text for a drive as its bytes (link/link_text.h); nullopt when a character
  // has none: the user was told, nothing is sent and the operation fails.
  std::optional<std::string> Outgoing(const std::string& text);
  // Transact, counting a failure when no reply came.
  std::string Ask(int node, const std::string& data, int32_t pauseMs, int16_t expected, int tries);
  bool Ack(int node, const std::string& data, int32_t pauseMs, int tries);

  std::unique_ptr<talvero::SerialPort> port_;
  int32_t handle_ = 0;
  uint8_t sequence_ = 0;  // of the last request sent; 32..64 once the line is open
  bool heard_ = false;    // a byte arrived during the current packet read
  uint64_t stops_ = 0;    // E-stops of every drive begun
  // Reads one reply; false when it was not valid (nothing drained yet).
  bool ReadPacket(int16_t& expected, std::string& data);
  // One E-stop try waiting waitMs at most for its reply's first byte,
  // posted and waited for on the spot; `counts`: its failure is counted.
  bool EStopTry(int node, int32_t waitMs, bool counts);
  // A byte within timeoutMs; with WhileReplyDue set, the wait is cut into
  // slices between which window events run. Negative: none came (or an
  // E-stop begun meanwhile ended the request).
  int WaitByte(int32_t timeoutMs);
  // The request's pause before its reply, in the same slices.
  void Pause(int32_t ms);
  int replyDue_ = 0;         // a request's try is on the line (nested: depth)
  int turnWaiting_ = 0;      // requests waiting for the line's turn
  uint64_t requestStops_ = 0;  // E-stops begun when the request under way began
  std::array<uint64_t, 256> nodeFailures_{};
  uint64_t anyNodeFailures_ = 0;
  bool inStopTurn_ = false;
  // The hooks that let window events run inside a wait, and since when the
  // outermost runs; when the reply under way is due; a stuck request's try
  // was ended for an E-stop try.
  void RunWaitHook(const std::function<void()>& hook);
  int waitHooks_ = 0;
  int64_t hookSinceMs_ = 0;
  int64_t replyDueAtMs_ = INT64_MAX;
  bool preempted_ = false;
  bool stopPosting_ = false;  // an E-stop try is being posted
  int64_t lastStopEndMs_ = INT64_MIN / 2;  // when the last E-stop try ended
  uint64_t packetsSent_ = 0;
  bool lineGone_ = false;
  std::string lostDevice_;
  // A node answered a request: the Answered hook, for a real node.
  void Heard(int node);

  // The line's turn (link/isp_line_turn.cpp).
  struct Probe {
    int node;
    uint8_t sequence;
    int64_t sentMs;
    int64_t lastByteMs = -1;  // when bytes of its reply were last found
    std::string raw;          // what arrived since it went out
    bool stop = false;        // an E-stop try, not a status request
    bool counts = false;      // its failure is the stop's
    int32_t waitMs = 0;       // for the first byte; 0 = FirstByteTimeout
  };
  std::vector<std::pair<int, StopEnd>> stopsDone_;  // posted E-stop tries that ended
  // When the pending probe's time is up.
  int64_t ProbeDue() const;
  std::optional<Probe> probe_;
  std::vector<int> probesAnswered_;
  std::vector<std::pair<int, uint16_t>> probeStatus_;
  bool drainDue_ = false;  // a probe ended: what follows on the line is nobody's
  // Reads what has arrived for the pending probe, without waiting, and ends
  // it when its reply is whole or its time is up.
  void LookForProbeReply();
  void EndProbe();
  void ForgetProbes();
  // Before any write: waits until no probe holds the line, then drains the
  // bytes no one asked for. True when it had to wait.
  bool TakeTurn();
  // The bytes already on the line, up to limit, without waiting.
  std::string Arrived(size_t limit);
};
