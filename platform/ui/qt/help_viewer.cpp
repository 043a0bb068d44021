/*
 * A non-modal dialog that shows one help topic as a bold plain-text title over plain text, and the
 * wiring that gives a HelpService Qt-backed displays. The topic display keeps one viewer per
 * HelpWindow kind in a shared map of QPointers. It creates a viewer on first use, then reuses it,
 * moving it under the active modal dialog when there is one. The index display runs a
 * HelpIndexDialog modally and returns its chosen topic, or nullopt when it is cancelled.
 */
#include "platform/ui/qt/help_viewer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <map>

#include "platform/ui/qt/help_index_dialog.h"
#include "platform/ui/qt/plain_text.h"

namespace talvero {

HelpViewer::HelpViewer(QWidget* parent, HelpWindow kind) : QDialog(parent) {
  setObjectName(kind == HelpWindow::Main ? "HelpMain" : kind == HelpWindow::Step ? "HelpStep" : "HelpPopup");
  setModal(false);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  QFont f = title_->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  title_->setFont(f);
  text_ = new QTextBrowser(this);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close only hides the viewer, so it survives in the map and the next topic reuses the same
  // window.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::hide);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(title_);
  lay->addWidget(text_, 1);
  lay->addWidget(close);
  resize(kind == HelpWindow::Popup ? QSize(380, 220) : QSize(560, 440));
}

void HelpViewer::ShowTopic(const HelpTopic& topic) {
  setWindowTitle(ToQ(HelpWindowTitle(topic)));
  title_->setText(ToQ(topic.title));
  text_->setPlainText(ToQ(topic.text));
  show();
  raise();
  activateWindow();
}

QString HelpViewer::TopicTitle() const { return title_->text(); }
QString HelpViewer::TopicText() const { return text_->toPlainText(); }

void InstallQtHelpDisplay(HelpService& help, QWidget* parent) {
  // Shared by the callback's copies; a QPointer turns null if its viewer is destroyed, for
  // instance along with its parent, and the next call builds a new one.
  auto viewers = std::make_shared<std::map<HelpWindow, QPointer<HelpViewer>>>();
  QPointer<QWidget> owner(parent);
  help.SetDisplay([viewers, owner](const HelpTopic& topic, HelpWindow window) {
    QPointer<HelpViewer>& v = (*viewers)[window];
    // Asked from a modal dialog, the viewer must belong to it: the dialog
    // blocks every other window, a viewer of the main window among them.
    QWidget* parent = QApplication::activeModalWidget();
    // If the owner was deleted, owner is null here and the viewer has no parent.
    if (!parent) parent = owner;
    if (!v) {
      v = new HelpViewer(parent, window);
    } else if (v->parentWidget() != parent) {
      // Reparenting hides a widget and resets its place, so the geometry is kept and restored. The
      // widget's own window flags keep it a separate window.
      const QRect at = v->geometry();
      v->hide();
      v->setParent(parent, v->windowFlags());
      v->setGeometry(at);
    }
    v->ShowTopic(topic);
  });
  help.SetIndexDisplay([owner](const std::string& keyword, const HelpSearch& search) -> std::optional<int> {
    QWidget* parent = QApplication::activeModalWidget();
    // The dialog lives on the stack and is destroyed when the callback returns; only the chosen id
    // leaves.
    HelpIndexDialog dialog(parent ? parent : owner.data(), search, ToQ(keyword));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
  });
}

}  // namespace talvero
