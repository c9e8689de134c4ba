// The spell checker's set-up dialog.
#include "platform/qt/spell/spellsetupdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/spell/spellchecker.h"

namespace vlm {

namespace {

// Lets the user pick a dictionary, switch option bits and edit the added and excluded word lists,
// and changes the SpellChecker only when the dialog is accepted. The constructor copies the
// checker's state into a combo box, one check box per option bit and two list widgets; nothing is
// written while the dialog is open. On Accepted, done calls apply. apply writes the bits back,
// removes words that left either list and adds words new to either list. It records each word
// whose save call returned false in wordsNotSaved_, and reloads dictionaries only when the name
// changed.
QListWidget *wordList(const std::set<std::u16string> &words)
{
  auto *list = new QListWidget;
  for (const auto &w : words)
    list->addItem(QString::fromStdU16String(w));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// Both lists stand on one page: each pair of buttons has letters of its own.
QWidget *wordEditor(QListWidget *list, const QString &addCaption, const QString &removeCaption)
{
  auto *box = new QWidget;
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  auto *buttons = new QVBoxLayout;
  auto *add = new QPushButton(addCaption);
  auto *remove = new QPushButton(removeCaption);
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  layout->addLayout(buttons);
  QObject::connect(add, &QPushButton::clicked, list, [list] {
    bool ok = false;
    const QString word = QInputDialog::getText(list, QStringLiteral("Word"), QStringLiteral("Word:"),
                                               QLineEdit::Normal, QString(), &ok).trimmed();
    // A word is kept only when the input was confirmed, is non-empty after trimming, holds no
    // space and is not already listed exactly, so a list never holds the same word twice.
    if (ok && !word.isEmpty() && !word.contains(QLatin1Char(' ')) && list->findItems(word, Qt::MatchExactly).isEmpty())
      list->addItem(word);
  });
  // Deleting a QListWidgetItem takes it out of its list, so this removes every selected word.
  QObject::connect(remove, &QPushButton::clicked, list, [list] { qDeleteAll(list->selectedItems()); });
  return box;
}

// The set sorts the words and drops duplicates, so apply compares the lists regardless of their
// order.
std::set<std::u16string> wordsOf(const QListWidget *list)
{
  std::set<std::u16string> words;
  for (int i = 0; i < list->count(); ++i)
    words.insert(list->item(i)->text().toStdU16String());
  return words;
}

} // namespace

SpellSetupDialog::SpellSetupDialog(SpellChecker &checker, QWidget *parent) : QDialog(parent), checker_(checker)
{
  setWindowTitle(QStringLiteral("Spelling Options"));
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  dictionary_ = new QComboBox;
  for (const std::string &name : InstalledDictionaries(checker.systemFolder))
    dictionary_->addItem(QString::fromStdString(name));
  // A configured dictionary that is not among the installed ones is still listed and selected.
  // Accepting without touching the box then keeps the name and triggers no reload.
  if (dictionary_->findText(QString::fromStdString(checker.dictionaryName)) < 0)
    dictionary_->addItem(QString::fromStdString(checker.dictionaryName));
  dictionary_->setCurrentText(QString::fromStdString(checker.dictionaryName));
  form->addRow(QStringLiteral("&Dictionary:"), dictionary_);
  layout->addLayout(form);
  const std::pair<unsigned, const char *> optionRows[] = {
      {soLiveSpelling, "&Live spelling (mark unknown words while typing)"},
      {soIgnoreNumbers, "Ignore words with &numbers"},
      {soIgnoreHtml, "Ignore &HTML markup"},
      {soIgnoreInternet, "Ignore &internet and e-mail addresses"},
      {soIgnoreUpperCase, "Ignore words in &UPPER CASE"},
      {soRepeatedWords, "Report &repeated words"},
      {soDualCaps, "Report words starting with two &capitals"},
  };
  // options_ pairs each bit with its box, in the order of optionRows; optionBox and apply search
  // it by bit.
  for (const auto &[bit, text] : optionRows) {
    auto *box = new QCheckBox(QString::fromUtf8(text));
    box->setChecked((checker.options & bit) != 0);
    layout->addWidget(box);
    options_.emplace_back(bit, box);
  }
  added_ = wordList(checker.addedWords());
  excluded_ = wordList(checker.excludedWords());
  auto *words = new QFormLayout;
  words->addRow(QStringLiteral("Added words:"), wordEditor(added_, QStringLiteral("&Add..."), QStringLiteral("Re&move")));
  words->addRow(QStringLiteral("Excluded words:"), wordEditor(excluded_, QStringLiteral("E&xclude..."), QStringLiteral("Remo&ve")));
  layout->addLayout(words);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QCheckBox *SpellSetupDialog::optionBox(unsigned option) const
{
  for (const auto &[bit, box] : options_)
    if (bit == option)
      return box;
  // A bit that has no row in optionRows yields nullptr.
  return nullptr;
}

void SpellSetupDialog::apply()
{
  // Only bits that have a box are set or cleared; every other bit in options keeps its value.
  for (const auto &[bit, box] : options_)
    checker_.options = box->isChecked() ? (checker_.options | bit) : (checker_.options & ~bit);
  const std::set<std::u16string> added = wordsOf(added_), excluded = wordsOf(excluded_);
  const std::set<std::u16string> oldAdded = checker_.addedWords(), oldExcluded = checker_.excludedWords();
  wordsNotSaved_.clear();
  const auto saved = [this](bool ok, const std::u16string &w) {
    if (!ok)
      wordsNotSaved_.push_back(w);
  };
  // Removals run before additions, so a word moved from one list to the other is taken out of the
  // first before it goes into the second.
  for (const auto &w : oldAdded)
    if (!added.count(w))
      saved(checker_.RemoveUserWord(w), w);
  for (const auto &w : oldExcluded)
    if (!excluded.count(w))
      saved(checker_.RemoveUserWord(w), w);
  // The checker's lists are read again after the removals, so only words it does not hold yet are
  // passed to AddWord or ExcludeWord.
  for (const auto &w : added)
    if (!checker_.addedWords().count(w))
      saved(checker_.AddWord(w), w);
  for (const auto &w : excluded)
    if (!checker_.excludedWords().count(w))
      saved(checker_.ExcludeWord(w), w);
  const std::string name = dictionary_->currentText().toStdString();
  // Only a changed name reloads the dictionaries; option and word changes are applied without a
  // reload.
  if (name != checker_.dictionaryName) {
    checker_.dictionaryName = name;
    checker_.LoadDictionaries();
  }
}

void SpellSetupDialog::done(int result)
{
  // Cancel and Escape leave the checker exactly as it was.
  if (result == QDialog::Accepted)
    apply();
  QDialog::done(result);
}

} // namespace vlm
