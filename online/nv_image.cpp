/*
 * Runs the save and restore of a drive's whole non-volatile image. Each command holds the selected
 * node in a long operation, asks for a file and runs ReadNvImage or WriteNvImage with a
 * window-backed UI that pumps events, moves the progress bar and decides stops. The save commits
 * its replacing file only after every block came back. The restore asks three questions, E-stops
 * the drive, checks the file, and restarts the drive only after a complete write.
 */
#include "online/nv_image.h"

#include <optional>
#include <string>

#include "mainwin/long_operation.h"
#include "online/admin_support.h"
#include "mainwin/main_win.h"
#include "mainwin/model/drive_question.h"
#include "online/model/nv_transfer.h"
#include "online/restart_drive.h"
#include "online/transfer_progress.h"
#include "platform/clock/clock.h"
#include "platform/ui/prompter.h"

namespace online {

namespace {

// A stop click counts only once the optional question gets Yes.
class WindowTransferUi : public NvTransferUi {
 public:
  // stopQuestion: asked before a stop is taken; empty: taken at once.
  WindowTransferUi(TransferProgress& progress, std::string stopQuestion)
      : progress_(progress), stopQuestion_(std::move(stopQuestion)) {}
  void Pump() override { talvero::TheClock().ProcessEvents(); }
  bool StopWanted() override {
    if (!progress_.StopClicked()) return false;
    if (stopQuestion_.empty()) return true;
    const talvero::MessageBox q{stopQuestion_, "Talvero", talvero::Buttons::YesNo, talvero::Icon::Question, 1};
    if (talvero::ThePrompter().Message(q) == talvero::Answer::Yes) return true;
    // On No the click is cleared, so the transfer goes on.
    progress_.ClearStop();
    return false;
  }
  void BlockDone(int blocksDone, int address) override { progress_.BlockDone(blocksDone, address); }

 private:
  TransferProgress& progress_;
  std::string stopQuestion_;
};

}  // namespace

void AA_MEM2FILE_Click(MainWin& w) {
  mainwin::LongOperation op(w, w.CurNode);
  if (!op || ToldSilent(w, op.Node())) return;
  talvero::Prompter& ask = talvero::ThePrompter();
  const std::optional<std::string> path = ask.SaveFile(NvSaveDialog());
  if (!path) return;
  talvero::ReplacingFile file(*path);
  if (auto err = file.Open()) {
    ask.Plain(NvSaveFileError(*path, *err));
    return;
  }
  TransferProgress progress(w);
  Hourglass hourglass(w);
  talvero::TheClock().ProcessEvents();
  // No question here: a stop click ends the save at once.
  WindowTransferUi ui(progress, "");
  NvResult r = ReadNvImage(w.Link, op.Node(), file, ui);
  // Commit happens only on Done, so a stopped or failed read leaves the file as it was.
  if (r.end == NvEnd::Done)
    if (auto err = file.Commit()) {
      r.end = NvEnd::FileFailed;
      r.fileError = *err;
    }
  // The hourglass goes before any message box shows.
  hourglass.Release();
  if (r.end == NvEnd::LinkFailed) ask.Plain(NvReadFailed(op.Node(), w.Link.LineGone()));
  if (r.end == NvEnd::FileFailed) ask.Plain(NvSaveFileError(*path, r.fileError));
  progress.Reset();
}

void AA_FILE2MEM_Click(MainWin& w) {
  // Kept in an optional so RestartAndRefresh can be handed the operation at the end.
  std::optional<mainwin::LongOperation> op;
  op.emplace(w, w.CurNode);
  if (!*op) return;
  const int node = op->Node();
  if (ToldSilent(w, node)) return;  // before the questions: nothing would reach it
  talvero::Prompter& ask = talvero::ThePrompter();
  // Any answer but Yes to any of the three questions ends the command with nothing sent.
  for (int k = 0; k < 3; ++k)
    if (ask.Message(talvero::AboutDrive(w.GetDriveNameByNode(node), node, NvRestoreQuestion(k))) !=
        talvero::Answer::Yes)
      return;
  // The E-stop comes before the file is chosen, so cancelling the dialog leaves the drive stopped.
  if (!w.Link.EStop(node)) {
    ask.Plain(kNvEStopFailed);
    return;
  }
  const std::optional<std::string> path = ask.OpenFile(NvRestoreDialog());
  if (!path) return;
  const talvero::FileRead image = talvero::ReadWholeFile(*path, kNvImageSize, kNvImageSize);
  // Any refusal ends the command before a block is written.
  if (auto refusal = NvImageRefusal(*path, image)) {
    ask.Plain(*refusal);
    return;
  }
  {
    // The inner block closes progress and hourglass before the restart runs.
    TransferProgress progress(w);
    Hourglass hourglass(w);
    talvero::TheClock().ProcessEvents();
    WindowTransferUi ui(progress, talvero::AboutDrive(w.GetDriveNameByNode(node), node, kNvStopQuestion));
    const NvResult r = WriteNvImage(w.Link, node, image.bytes, ui);
    hourglass.Release();
    if (r.end == NvEnd::LinkFailed) ask.Plain(NvWriteFailed(r.blocks));
    if (r.end == NvEnd::Stopped) ask.Plain(NvRestoreStopped(r.blocks));
    progress.Reset();
    // Only a complete write goes on to the restart.
    if (r.end != NvEnd::Done) return;
  }
  RestartAndRefresh(w, op, "E", 1000);
}

}  // namespace online
