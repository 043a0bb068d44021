/*
 * A modal keyword search over a HelpSearch, held by reference, so the search must outlive the
 * dialog. Each change of the word runs Typed, which refills the keyword list and the topic list
 * and stores each topic's context id in its item. Clicking a keyword only copies it into the word
 * field, which re-runs Typed. Activating a keyword or a topic, or pressing Display, calls Display,
 * which accepts only once a topic is settled and leaves it for Chosen.
 */
#include "platform/ui/qt/help_index_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/help/help_service.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/plain_text.h"

namespace talvero {

HelpIndexDialog::HelpIndexDialog(QWidget* parent, const HelpSearch& search, const QString& keyword)
    : QDialog(parent), search_(search) {
  setObjectName("HelpIndex");
  setWindowTitle(ToQ(HelpWindowTitle({})) + " - Search");
  word_ = new QLineEdit(keyword, this);
  word_->setObjectName("Word");
  keywords_ = new QListWidget(this);
  keywords_->setObjectName("Keywords");
  topicsLabel_ = new QLabel(this);
  topicsLabel_->setTextFormat(Qt::PlainText);
  topics_ = new QListWidget(this);
  topics_->setObjectName("Topics");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  display_ = buttons->addButton("&Display", QDialogButtonBox::AcceptRole);
  // As default button, Enter in the word field presses Display.
  display_->setDefault(true);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel("Type a word, or pick a keyword:", this));
  lay->addWidget(word_);
  lay->addWidget(keywords_, 2);
  lay->addWidget(topicsLabel_);
  lay->addWidget(topics_, 1);
  lay->addWidget(buttons);
  resize(420, 460);

  connect(word_, &QLineEdit::textChanged, this, [this]() { Typed(); });
  // setText fires textChanged, so the lists are refilled for the clicked keyword.
  connect(keywords_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { word_->setText(it->text()); });
  // The word is set first, so the refill has run before Display looks at the topics.
  connect(keywords_, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) {
    word_->setText(it->text());
    Display();
  });
  connect(topics_, &QListWidget::itemActivated, this, [this]() { Display(); });
  // Display decides itself whether the dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, [this]() { Display(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Fills both lists for the keyword the dialog opened with.
  Typed();
}

void HelpIndexDialog::Typed() {
  const std::string typed = FromQ(word_->text());
  keywords_->clear();
  for (const std::string& k : search_.Keywords(typed)) keywords_->addItem(ToQ(k));
  topics_->clear();
  const std::vector<HelpIndexEntry> topics = search_.Topics(typed);
  for (const HelpIndexEntry& t : topics) {
    auto* item = new QListWidgetItem(ToQ(t.title), topics_);
    // The context id is kept under UserRole; Display reads it back as the chosen topic.
    item->setData(Qt::UserRole, t.context);
  }
  topicsLabel_->setText(typed.empty() ? QString("Topics:")
                                      : QString("Topics listed under \"%1\": %2").arg(ToQ(typed)).arg(topics.size()));
}

void HelpIndexDialog::Display() {
  // Only a current item that is also selected counts as picked.
  if (QListWidgetItem* picked = topics_->currentItem(); picked && picked->isSelected()) {
    chosen_ = picked->data(Qt::UserRole).toInt();
    accept();
    return;
  }
  const std::string typed = FromQ(word_->text());
  // With nothing picked, a word that leads to exactly one topic opens it directly.
  if (const std::optional<int> only = search_.OnlyTopic(typed)) {
    chosen_ = only;
    accept();
    return;
  }
  // No topics: the user is told, focus returns to the word, and the dialog stays open.
  if (topics_->count() == 0) {
    ThePrompter().Info(NoHelpTopicText(typed));
    word_->setFocus();
    return;
  }
  // Several topics: focus moves to the list for the user to choose one.
  topics_->setFocus();
}

}  // namespace talvero
