// Changing one parameter's value from the parameter view.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "editing/editor.h"
#include "editing/model/format_num.h"
#include "editing/model/value_rules.h"
#include "editing/new_value.h"
#include "mainwin/drive_read.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/main_win.h"
#include "platform/dao/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/window_factory.h"
#include "runtime/rounding.h"
#include "runtime/val.h"

namespace editing {

namespace {

// One parameter's row of the parameters recordset; units is left empty when that field is null.
struct Parameter {
  std::string name, fullname, format;
  std::optional<std::string> units;
};

// Walks the recordset from its first row to the one whose id matches, leaving the cursor there;
// nullopt without a recordset or without a match.
std::optional<Parameter> FindParameter(talvero::dao::Recordset* rs, int32_t id) {
  if (!rs) return std::nullopt;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    if (rs->Field("id").Long() != id) continue;
    Parameter p{rs->Text("Name"), rs->Text("fullname"), rs->Text("Format"), std::nullopt};
    if (!rs->Field("units").IsNull()) p.units = rs->Text("units");
    return p;
  }
  return std::nullopt;
}

}  // namespace

void Editor::NotChanged(const mainwin::DriveRead& read, const std::string& name) {
  if (read.Ended()) return;  // the user moved on: nothing to tell
  talvero::ThePrompter().Critical("Node " + std::to_string(read.Node()) + " did not answer; " + name +
                                  " was not changed.");
}

// Finds the parameter by the selected row's item data and reads its present value, from the drive
// at CurNode or, when CurNode is negative, from the internal store. The user then picks or types a
// new value in the NewValue dialog, and the value is written, read back and put into the row.
// Italic rows and an open Tuning Wizard leave everything untouched.
void Editor::EditParameterValue() {
  EditListView& list = *win_.EditList;
  const int r = win_.CurRow;
  if (r < 0 || r >= list.ListCount() || list.ListFontItalic(r)) return;
  if (talvero::TheWindowFactory().IsVisible("Tune")) {
    talvero::ThePrompter().Critical("Cannot change parameters with the Tuning Wizard open.");
    return;
  }
  // Only the edited row stays selected while the dialog is up.
  for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, i == r);
  const std::optional<Parameter> p = FindParameter(win_.ParametersRS, list.ItemData(r));
  if (!p) return;

  const int node = win_.CurNode;
  const bool drive = node >= 0;
  // The present value; nullopt when the drive did not answer or the user
  // moved on, then told (or not) from the read.
  auto present = [&]() -> std::optional<double> {
    // Each call makes its own DriveRead, so a failure is reported once per call.
    if (!drive) return rt::Val(win_.Internal_read(p->name));
    mainwin::DriveRead read(win_, node);
    std::string raw;
    if (!read.Ask([&] { raw = win_.Link.ValueOf(node, p->name); })) {
      NotChanged(read, p->name);
      return std::nullopt;
    }
    return rt::Val(raw);
  };

  NewValue& dlg = NewValueDialog();
  dlg.What->setText(QString::fromStdString("New Value for " + p->fullname));
  std::optional<double> v = present();
  if (!v) return;
  dlg.NewVal->setText(QString::fromStdString(talvero::FormatNum(*v, p->format)));
  dlg.units->setText(p->units ? QString::fromStdString("(" + *p->units + ")") : QString());

  std::string sent;
  double expected = 0;
  // A format not beginning with '#' is an enumeration: its texts come from FormatNum for 0, 1, 2
  // and so on until it returns an empty string, and a value is its index.
  if (p->format.empty() || p->format[0] != '#') {
    dlg.ShowList(true);
    dlg.VList->clear();
    for (int i = 0;; ++i) {
      const std::string s = talvero::FormatNum(i, p->format);
      if (s.empty()) break;
      dlg.VList->addItem(QString::fromStdString(s));
    }
    v = present();
    if (!v) return;
    // No matching index leaves the list without a current entry (-1), which then cannot be
    // accepted.
    dlg.VList->setCurrentIndex(talvero::EnumerationIndex(*v, dlg.VList->count()).value_or(-1));
    dlg.ShowList(true);
    talvero::TheWindowFactory().ShowModal("NewValue");
    if (dlg.Result != 1 || dlg.VList->currentIndex() < 0) return;
    const int k = dlg.VList->currentIndex();
    // The index is what is sent: picking the third entry sends "2" and expects 2 back.
    sent = std::to_string(k);
    expected = k;
  } else {
    dlg.ShowList(false);
    // Reshown until a value is accepted; any Result other than 1 abandons the edit.
    for (;;) {
      talvero::TheWindowFactory().ShowModal("NewValue");
      if (dlg.Result != 1) return;
      const std::string t = dlg.NewVal->text().toStdString();
      if (!drive) {
        // What an application keeps later goes to a drive as a number.
        if (!talvero::IsPlainNumber(t)) {
          talvero::ThePrompter().Critical("An application axis stores numbers only: enter a number.");
          continue;
        }
        sent = t;
        break;
      }
      // The drive evaluates what was typed, and knows its own limits.
      float x = 0, lo = 0, hi = 0;
      {
        // What was typed is not dropped unsaid: the read that checks it tells.
        mainwin::DriveRead read(win_, node, mainwin::DriveRead::Write(p->name + " = " + t, true));
        // If any of the three requests fails, the view goes to ShowNotAnswering; the Write given
        // to the read names the attempted assignment.
        if (!read.Ask([&] { x = rt::CSng(rt::Val(win_.Link.ValueOf(node, t))); }) ||
            !read.Ask([&] { lo = win_.Link.MinMax(node, 0, p->name); }) ||
            !read.Ask([&] { hi = win_.Link.MinMax(node, 1, p->name); }))
          return ShowNotAnswering(read);  // told: the view reads the drive again
      }
      if (talvero::WithinLimits(x, lo, hi)) {
        sent = t;
        expected = x;
        break;
      }
      // Outside lo..hi the limits box is shown; Ok lets the user type again, any other answer
      // drops the change.
      if (talvero::ThePrompter().Message(talvero::OutOfRangeBox(p->name, lo, hi, p->format)) !=
          talvero::Answer::Ok)
        return;
    }
  }

  // Write, read back, show the row again.
  std::string shown;
  if (drive) {
    {
      mainwin::DriveRead write(win_, node, mainwin::DriveRead::Write(p->name + " = " + sent, false));
      // The write is the command "!name=value" executed on the drive, in a read of its own.
      if (!write.Ask([&] { win_.Link.Exec(node, "!" + p->name + "=" + sent); })) return ShowNotAnswering(write);  // told: the view reads the drive again
    }
    mainwin::DriveRead read(win_, node);
    std::string back;
    if (!read.Ask([&] { back = win_.Link.ValueOf(node, p->name); })) {
      if (read.Ended()) return;
      // The value went; only its reading back did not.
      talvero::ThePrompter().Critical("Node " + std::to_string(node) + " did not answer; the new value of " +
                                      p->name + " could not be read back.");
      return;
    }
    shown = talvero::FormatNum(rt::Val(back), p->format);
    // Compared with what was expected, so a drive that kept its old value is reported with the
    // value it now shows.
    if (!talvero::SameSingle(rt::Val(back), expected))
      talvero::ThePrompter().Critical("The drive did not take the new value; " + p->name + " is still " +
                                      shown + ".");
  } else {
    win_.Internal_write(p->name, sent);
    // Read again after writing, so the row shows the stored value in the parameter's format.
    shown = talvero::FormatNum(rt::Val(win_.Internal_read(p->name)), p->format);
  }
  list.SetList(r, talvero::ParameterRowText(p->fullname, p->name, shown, p->units));
  // The rebuilt row gets the default height back.
  list.SetListHeight(r, list.DefHeight());
  // After the row's text changes, the first row containing the parameter's tag is selected again.
  const std::string tag = talvero::RowTag(p->name);
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.ItemText(i).find(tag) != std::string::npos) {
      list.SetSelected(i, true);
      break;
    }
  }
}

}  // namespace editing
