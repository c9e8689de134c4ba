// The spell check's question about one word.
#include "platform/qt/spell/spellcheckdialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlm {

namespace {
// Builds the modal question about one unknown or repeated word and records which button ended it.
// setProblem fills the caption, the context line with the word selected, the suggestions and the
// Change to field, and resets the answer to Cancel. Each button goes through press, which stores
// its answer and then accepts or rejects. done turns every rejection into Cancel and saves the
// dialog's position in this file-wide point, which all instances share, so the next dialog opens
// where the last one was left.
QPoint lastPosition(-1, -1); // where the user left the dialog, for the next check
}

SpellCheckDialog::SpellCheckDialog(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Spell Check"));
  setModal(true);
  auto *grid = new QGridLayout(this);
  caption_ = new QLabel(QStringLiteral("Not in dictionary:"));
  context_ = new QLineEdit;
  context_->setReadOnly(true);
  changeTo_ = new QLineEdit;
  suggestions_ = new QListWidget;
  auto *changeLabel = new QLabel(QStringLiteral("C&hange to:"));
  changeLabel->setBuddy(changeTo_);
  auto *suggestLabel = new QLabel(QStringLiteral("&Suggestions:"));
  suggestLabel->setBuddy(suggestions_);
  grid->addWidget(caption_, 0, 0);
  grid->addWidget(context_, 1, 0);
  grid->addWidget(changeLabel, 2, 0);
  grid->addWidget(changeTo_, 3, 0);
  grid->addWidget(suggestLabel, 4, 0);
  grid->addWidget(suggestions_, 5, 0);
  auto *buttons = new QVBoxLayout;
  // No button is auto-default, so Enter always triggers Change (made default below) rather than
  // whichever button has focus.
  auto button = [&](const QString &text, Answer a) {
    auto *b = new QPushButton(text);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, a] { press(a); });
    buttons->addWidget(b);
    return b;
  };
  button(QStringLiteral("&Ignore"), Ignore);
  button(QStringLiteral("I&gnore All"), IgnoreAll);
  addButton_ = button(QStringLiteral("&Add"), Add);
  QPushButton *change = button(QStringLiteral("&Change"), Change);
  change->setDefault(true);
  button(QStringLiteral("Change A&ll"), ChangeAll);
  button(QStringLiteral("Cancel"), Cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 1, 6, 1);
  // Choosing a suggestion copies it into Change to, so selecting row 0 in setProblem also fills
  // that field.
  connect(suggestions_, &QListWidget::currentTextChanged, changeTo_, &QLineEdit::setText);
  connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this] { press(Change); });
  // (-1, -1) means no dialog has closed yet, and Qt's own placement is kept.
  if (lastPosition.x() >= 0)
    move(lastPosition);
}

SpellCheckDialog::~SpellCheckDialog() = default;

void SpellCheckDialog::setProblem(const std::u16string &word, const std::u16string &line, int wordInLine,
                                  const std::vector<std::u16string> &suggestions, bool repeated)
{
  caption_->setText(repeated ? QStringLiteral("Repeated word:") : QStringLiteral("Not in dictionary:"));
  addButton_->setEnabled(!repeated);
  context_->setText(QString::fromStdU16String(line));
  // wordInLine and word.size() are UTF-16 units, the same units as QString positions; e.g. "teh"
  // at 4 selects units 4 to 6.
  context_->setSelection(wordInLine, static_cast<int>(word.size()));
  suggestions_->clear();
  for (const auto &s : suggestions)
    suggestions_->addItem(QString::fromStdU16String(s));
  if (repeated) {
    changeTo_->clear(); // Change deletes the second word
  } else if (suggestions_->count() > 0) {
    suggestions_->setCurrentRow(0);
  } else {
    changeTo_->setText(QString::fromStdU16String(word));
  }
  // The reset means an answer left from the previous word is never reported for this one.
  answer_ = Cancel;
}

std::u16string SpellCheckDialog::replacement() const { return changeTo_->text().toStdU16String(); }

void SpellCheckDialog::press(Answer a)
{
  answer_ = a;
  if (a == Cancel)
    reject();
  else
    accept();
}

void SpellCheckDialog::done(int result)
{
  // Escape and the close button reach here as Rejected without passing through press, so they also
  // read as Cancel.
  if (result == QDialog::Rejected)
    answer_ = Cancel;
  lastPosition = pos();
  QDialog::done(result);
}

} // namespace vlm
