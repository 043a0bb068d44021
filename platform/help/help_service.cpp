/*
 * Finds and shows help topics, reading the help file again on every request. Each Show method
 * names what was asked for and loads the file through LoadFor, which tells the user through the
 * Prompter when the file is missing, unreadable or too large. It then finds the topic and hands it
 * to Present, which uses the installed display or an information box. ShowHelpPopup falls back to
 * a list view's topic and then to the contents. ShowHelpSearch uses the installed index display or
 * input boxes.
 */
#include "platform/help/help_service.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files/file_reason.h"
#include "platform/files/whole_file.h"
#include "platform/ui/prompter.h"
#include "runtime/text.h"

namespace talvero {
namespace {

std::string Describe(int context) {
  if (context == HelpService::kContentsContext) return "The help contents (topic 7001)";
  return "Help topic " + std::to_string(context);
}

// Set by SetHelpService, which does not take ownership, so the service must outlive its use
// through TheHelp.
HelpService* installed = nullptr;

// A typed number; 0 when the text is none.
long ParseTopicNumber(const std::string& text) {
  // Allowing at most six digits keeps std::stol in range. Anything else gives 0, and so does "0";
  // the caller rejects 0 like any out-of-range pick.
  const std::string t = rt::Trim(text);
  if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(t);
}

}  // namespace

// path_ is built from directory_, so directory_ must stay declared before it in the class.
HelpService::HelpService(std::string directory)
    : directory_(directory.empty() ? "." : std::move(directory)), path_(directory_ + "/" + kFileName) {}

// Far more than the help file holds: anything larger is no help file.
constexpr uint64_t kMaxHelpBytes = 16 << 20;

std::optional<HelpFile> HelpService::Load() const {
  const FileRead file = ReadWholeFile(path_, 0, kMaxHelpBytes);
  if (!file) return std::nullopt;
  return HelpFile::Parse(file.bytes);
}

std::optional<HelpFile> HelpService::LoadFor(const std::string& what) const {
  const FileRead file = ReadWholeFile(path_, 0, kMaxHelpBytes);
  if (file) return HelpFile::Parse(file.bytes);
  // A missing file is told apart by comparing the reason with the text for ENOENT.
  if (file.reason == FileErrorText(ENOENT)) {
    ThePrompter().Critical(what + " cannot be shown: the help file is not installed at " + path_ + ".");
  } else {
    // With a lower bound of 0, OutOfBounds here can only mean more than kMaxHelpBytes, which is 16
    // MiB.
    const std::string why = file.end == FileRead::End::OutOfBounds
                                ? "it " + HoldsText(file) + ", too many for a help file"
                                : file.reason;
    ThePrompter().Critical(what + " cannot be shown: the help file " + path_ + " cannot be read: " + why + ".");
  }
  return std::nullopt;
}

bool HelpService::Present(const HelpTopic& topic, HelpWindow window) const {
  if (display_)
    display_(topic, window);
  else
    ThePrompter().Info(topic.text, topic.title);
  return true;
}

bool HelpService::ShowFrom(const HelpFile& file, int context, HelpWindow window, const std::string& what) const {
  if (const HelpTopic* topic = file.Find(context)) return Present(*topic, window);
  ThePrompter().Critical(what + " cannot be shown: it is not in the help file " + path_ + ".");
  return false;
}

bool HelpService::ShowHelpContents() { return ShowTopic(kContentsContext, HelpWindow::Main); }

bool HelpService::ShowTopic(int context, HelpWindow window) {
  const std::string what = Describe(context);
  const std::optional<HelpFile> file = LoadFor(what);
  return file && ShowFrom(*file, context, window, what);
}

// A missing topic 1005 falls back to 999, 1250 to 1199, and anything from 1400 up to 1399. The
// contents open in the main window only when that view topic is missing too.
bool HelpService::ShowHelpPopup(int context) {
  const std::string what = Describe(context);
  const std::optional<HelpFile> file = LoadFor(what);
  if (!file) return false;
  if (const HelpTopic* topic = file->Find(context)) return Present(*topic, HelpWindow::Popup);
  // The list asks for a row's topic: for a row with nothing on it, or one the
  // file does not know, the topic of the list the row is in tells more than a box.
  const int view = context < kParameterContextBase ? kProgramViewContext
                   : context < kEventContextBase   ? kParameterViewContext
                                                   : kEventViewContext;
  if (const HelpTopic* topic = file->Find(view)) return Present(*topic, HelpWindow::Popup);
  return ShowFrom(*file, kContentsContext, HelpWindow::Main, what);
}

bool HelpService::ShowHelpSearch(const std::string& keyword) {
  const std::optional<HelpFile> file = LoadFor("The help index");
  if (!file) return false;
  const HelpSearch search(*file);
  // This returns true even when the user closes the index display or the picked topic is missing,
  // since ShowFrom's result is dropped.
  if (indexDisplay_) {
    const std::optional<int> chosen = indexDisplay_(keyword, search);
    if (chosen) ShowFrom(*file, *chosen, HelpWindow::Main, Describe(*chosen));
    return true;
  }
  const std::string title = HelpWindowTitle({});
  const std::optional<std::string> typed = ThePrompter().Input("Search the help for:", title, keyword);
  if (!typed) return false;
  const std::vector<HelpIndexEntry> topics = search.Topics(*typed);
  if (topics.empty()) {
    ThePrompter().Info(NoHelpTopicText(*typed));
    return false;
  }
  size_t pick = 0;
  if (topics.size() > 1) {
    std::string list = "Several topics are listed under \"" + *typed + "\". The number of the one to show:";
    for (size_t i = 0; i < topics.size(); ++i) list += "\n" + std::to_string(i + 1) + "  " + topics[i].title;
    const std::optional<std::string> number = ThePrompter().Input(list, title, "");
    if (!number) return false;
    // The list is numbered from 1. A cancelled box, a blank entry or a number outside the list
    // ends the search with false and no message.
    pick = size_t(ParseTopicNumber(*number));
    if (pick < 1 || pick > topics.size()) return false;
    --pick;
  }
  return ShowFrom(*file, topics[pick].context, HelpWindow::Main, Describe(topics[pick].context));
}

std::string HelpWindowTitle(const HelpTopic& topic) {
  static const std::string name = "Talvero Help";
  if (topic.title.empty() || rt::LCase(topic.title) == rt::LCase(name)) return name;
  return name + " - " + topic.title;
}

// The default service is made on the first call that finds none installed, from ProgramDirectory
// at that time.
HelpService& TheHelp() {
  if (installed) return *installed;
  static HelpService beside(ProgramDirectory());
  return beside;
}

void SetHelpService(HelpService* service) { installed = service; }

std::string ProgramDirectory() {
  char buf[PATH_MAX];
  // readlink does not add a terminating null, so n gives the length. "/usr/bin/talvero" gives
  // "/usr/bin" and "/talvero" gives "/".
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, std::size_t(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace talvero
