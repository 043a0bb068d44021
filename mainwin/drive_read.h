#pragma once
// One read of one or more requests to one drive, started by a click, a tab,
// a view, a dialog, a wizard page or the status tick. The read keeps the
// node it was made with: everything it asks and everything that follows from
// it goes there. Window events run between a request's tries so the window
// repaints, but the user's input is held meanwhile (mainwin/input_hold.h):
// their next move (a click, a key, a menu, the close button; also a signal,
// the line gone, closing the window that owns the read) ends the read after
// the try on the line: it sends nothing more, its caller fills nothing and
// says nothing, and the move is handled once the read is over.
// A drive known to be silent is sent nothing and told at once; once a request
// has failed all its tries the rest of the read is not sent, and while its
// tries run the status bar counts them. The E-stop ends it as a move does.
// Every command to a drive is such a read; a write differs in one point: it
// is never ended unsaid (Options::write).
//
//   mainwin::DriveRead read(win, node);
//   for (...) if (!read.Ask([&] { v = win.Link.ValueOf(node, name); })) break;
//   if (read.Ended()) return;             // the user moved on
//   if (read.Failed()) ... show read.NotAnswering(), no invented value ...
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "mainwin/input_hold.h"

class MainWin;
class QLabel;
class QString;
class QWidget;

namespace mainwin {

class DriveRead {
 public:
  struct Options {
    // The window the read fills: closing it ends the read.
    QWidget* owner = nullptr;
    // The owner takes no input while a try is pending (a wizard's page), and
    // takes it again when the read ends; its close button, Esc and its
    // Cancel (InputHold::EndsRead) close it and so end the read.
    bool holdOwner = false;
    // Runs window events between two tries; by default they all run.
    std::function<void()> pump;
    // A further end of the read the caller knows of, asked after each pump.
    std::function<bool()> ended;
    // The status tick: a drive known silent is asked without waiting (a probe
    // whose reply a later tick takes), and only the selected drive's tries
    // are counted aloud.
    bool tick = false;
    // A write that must still go out (an input's release): a drive known
    // silent gets one try instead of nothing.
    bool trySilent = false;
    // A write: what it sends, as the user reads it ("IOCW = 7"). When its
    // tries are spent, a move or the E-stop ends it, or its drive is known
    // silent, a box says which value may not have reached which drive.
    std::string write;
    // The write's first requests only read what it needs: until Sending(),
    // a failure says it was not sent.
    bool prepares = false;
  };

  // The options of a write read (Options::write, Options::prepares).
  static Options Write(const std::string& what, bool prepares = false);

  DriveRead(MainWin& win, int node, QWidget* owner = nullptr);
  DriveRead(MainWin& win, int node, Options options);
  ~DriveRead();
  DriveRead(const DriveRead&) = delete;
  DriveRead& operator=(const DriveRead&) = delete;

  // Runs one request of the read unless the read is over (a request failed,
  // the drive is known silent, or the user moved on): then nothing is sent.
  // True when the request got its answer.
  bool Ask(const std::function<void()>& request);
  // Nothing the read gave may be shown or written: a request failed or the
  // user's move ended the read.
  bool Failed() const { return failed_ || ended_; }
  // The user's move or the E-stop ended the read: show nothing, say nothing.
  bool Ended() const { return ended_; }
  // The E-stop ended it.
  bool Stopped() const { return stopped_; }
  // A write's requests from here on send it; `what` renames it when given.
  void Sending(const std::string& what = {});
  // A write's box was shown: the caller says nothing more of it.
  bool Told() const { return told_; }
  int Node() const { return node_; }
  // "Node n does not answer": what a view shows in place of a reading.
  std::string NotAnswering() const { return NotAnswering(node_); }
  static std::string NotAnswering(int node);
  // What the status bar says while a request's tries run.
  static std::string Trying(int node, int attempt, int tries);
  // What a write's box says: what may not have reached (or was not sent to)
  // which drive, and why.
  static std::string NotReached(const std::string& what, int node, bool sent, bool stopped, bool unsentByMove);
  // What the E-stop's status text says of a write it ended.
  static std::string StopEnded(const std::string& what, int node, bool sent);

 private:
  bool Moved();
  bool BeforeRetry(int node);
  bool AfterUnansweredTry(int node);
  // A wizard's page takes no input while a try is pending.
  void GreyOwner();
  // Window events run; requests they make are not this read's.
  void PumpForOthers();
  // The tries this read made of the current request, before it is asked again.
  void NoteTries();
  void TellWrite();
  // Lets window events run, as the options say.
  void Pump();
  void EndTries();
  // While a request of a view's read tries again, the pane says so in place
  // of the rows read so far.
  void CoverPane(const QString& text);

  MainWin& win_;
  int node_;
  Options options_;
  QPointer<QWidget> owner_;
  bool ownerShown_ = false;
  uint64_t moves_;
  bool failed_ = false;
  bool ended_ = false;
  uint64_t othersFailed_ = 0;  // failures of requests sent between this request's tries
  bool stopped_ = false;
  uint64_t stops_;             // E-stops begun when the read was made
  int attempt_ = 1;            // this read's try under way of the current request
  int carried_ = 0;            // tries an ended read of the drive made unanswered
  bool sending_ = true;        // a write's requests send it
  bool sent_ = false;          // a request of the write went out
  bool told_ = false;
  bool shownTries_ = false;    // the status bar counts this request's tries
  bool held_ = false;          // the owner was disabled by this read
  std::function<bool(int)> saved_;
  std::function<bool(int)> savedAfterTry_;
  std::function<void()> savedReplyDue_;
  std::function<bool(int)> savedTurnWait_;
  // Up unless a long operation runs: that one is modal, not ended by input.
  std::optional<InputHold::Scope> hold_;
  QPointer<QLabel> cover_;
};

}  // namespace mainwin
