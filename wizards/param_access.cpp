#include "wizards/param_access.h"

#include <algorithm>

#include <QWidget>

#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "platform/ui/prompter.h"
#include "runtime/text.h"

namespace wizards {

ParamAccess::PageRead::PageRead(ParamAccess& access, QWidget* window, bool holdWindow)
    : access_(access),
      outer_(access.top_),
      node_(outer_ ? outer_->node_ : access.win_.CurNode) {
  if (outer_) {
    read_ = outer_->read_;
  } else {
    // What this read gives is written back to the same axis.
    access.node_ = node_;
    if (node_ >= 0) {
      mainwin::DriveRead::Options options;
      options.owner = window;
      options.holdOwner = window != nullptr && holdWindow;
      own_ = std::make_unique<mainwin::DriveRead>(access.win_, node_, std::move(options));
      read_ = own_.get();
    }
  }
  access.top_ = this;
}

ParamAccess::PageRead::~PageRead() {
  access_.top_ = outer_;
  if (!outer_) access_.lastEnded_ = Ended();
}

bool ParamAccess::PageRead::Ended() const {
  // The axis selected is no longer the one read: what it gave is not shown.
  return (read_ && read_->Ended()) || access_.win_.CurNode != node_;
}

bool ParamAccess::PageRead::Failed() const { return (read_ && read_->Failed()) || Ended(); }

std::string ParamAccess::PageRead::NotAnswering() const { return read_ ? read_->NotAnswering() : std::string(); }

std::string ParamAccess::Read(const std::string& name) {
  if (!top_) {
    const PageRead lone(*this);
    return Read(name);
  }
  const PageRead& r = *top_;
  if (r.node_ < 0) return win_.Internal_read(name);
  std::string value;
  if (!r.read_->Ask([&] { value = win_.Link.ValueOf(r.node_, name); })) return "";
  return value;
}

bool ParamAccess::IsFamily(const std::string& code) { return win_.AxisTypeMatch(code, Node()); }

int ParamAccess::Node() const { return node_ == kUnbound ? win_.CurNode : node_; }

bool ParamAccess::ChP(const std::string& name, const std::string& value) {
  const std::string n = rt::UCase(rt::Trim(name));
  const std::string v = rt::UCase(rt::Trim(value));
  if (!win_.AxisSelected) return false;
  const int node = Node();
  bool taken = false;
  if (node < 0) {
    taken = win_.Internal_write(n, v);
  } else {
    // A command like any other, ended by the user's move or the E-stop; the
    // journal says what was not written. One unanswered write does not stop
    // the rest: a drive found silent still gets one try of each.
    mainwin::DriveRead::Options options;
    options.trySilent = true;
    mainwin::DriveRead read(win_, node, std::move(options));
    read.Ask([&] { taken = win_.Link.Exec(node, "!" + n + "=" + v); });
    taken = taken && !read.Failed();
  }
  journal_.push_back({n, v, taken});
  return taken;
}

std::vector<std::string> ParamAccess::Unwritten() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < journal_.size(); ++i) {
    const JournalEntry& e = journal_[i];
    const bool last = std::none_of(journal_.begin() + long(i) + 1, journal_.end(),
                                   [&](const JournalEntry& later) { return later.name == e.name; });
    if (last && !e.taken) names.push_back(e.name);
  }
  return names;
}

void ParamAccess::WarnUnwritten() const {
  const std::vector<std::string> names = Unwritten();
  if (!names.empty()) talvero::ThePrompter().Critical(UnwrittenText(names));
}

std::string UnwrittenText(const std::vector<std::string>& names) {
  std::string text = "These parameters were not written to the axis:\n";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

}  // namespace wizards
