#pragma once
// The Prompter with real Qt boxes and dialogs. Every box is modal over the
// active window; texts are shown as plain text. A message box or question
// over the main window leaves its live controls (the E-stop) taking input
// and uncovered: it blocks the rest as a modal box does.
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/ui/prompter.h"

class QDialog;
class QWidget;
class QPrinter;

namespace talvero {

class QtPrompter : public Prompter {
 public:
  QtPrompter();
  ~QtPrompter() override;

  Answer Message(const MessageBox& box) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
  std::optional<std::string> OpenFile(const FileDialog& dialog) override;
  std::optional<std::string> SaveFile(const FileDialog& dialog) override;
  // Colours are legacy RGB values: red in the low byte, then green, then blue.
  std::optional<uint32_t> PickColour(uint32_t initialRgb) override;
  bool PrinterSetup() override;

  // Boxes open over this window when no window is active (the main window).
  void SetFallbackParent(QWidget* parent) { fallbackParent_ = parent; }
  // A control that takes input while a message box or question is open, and
  // that no box covers. Boxes over a modal window of the program stay modal.
  void KeepLive(QWidget* control);

 private:
  QWidget* Parent() const;
  // Shows the box until it is finished and returns its result.
  int Run(QDialog& box);
  std::optional<std::string> RunFileDialog(const FileDialog& dialog, bool save);

  QWidget* fallbackParent_ = nullptr;
  std::vector<QPointer<QWidget>> live_;
};

}  // namespace talvero
