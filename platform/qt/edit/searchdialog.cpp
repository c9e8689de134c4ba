// The find/replace dialog: fields, the three actions and the confirm-replace loop.
#include "platform/qt/edit/searchdialog.h"

#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlm {

namespace {

// Index i of options5_ pairs kOptionOrder[i] with kOptionCaptions[i]. Indices 3 and 4 are the
// replace-only options, which the constructor and chosenArguments treat apart.
constexpr SearchOption kOptionOrder[5] = {soCaseSensitive, soWholeWords, soRegexp, soRegexpSubstitute,
                                          soConfirmReplace};
constexpr const char *kOptionCaptions[5] = {"&Case sensitive", "&Whole words only", "Regular e&xpression",
                                            "Regular expression &substitution (\\0 to \\9)", "Confirm re&place"};

bool isWordUnit(char16_t c)
{
  return isAlphaUnit(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

QComboBox *historyBox(const std::vector<std::u16string> &history, QWidget *parent)
{
  auto *box = new QComboBox(parent);
  box->setEditable(true);
  // Typed text is never added to the list by the box itself; history changes only through
  // addToSearchHistory.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(30);
  for (const std::u16string &entry : history)
    box->addItem(QString::fromStdU16String(entry));
  return box;
}

ConfirmReplaceAnswer askWithMessageBox(EditView &view)
{
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm Replace"), QStringLiteral("Replace this match?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel, &view);
  // The YesToAll button is relabelled and answers All.
  box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&All"));
  switch (box.exec()) {
  case QMessageBox::Yes:
    return ConfirmReplaceAnswer::Yes;
  case QMessageBox::No:
    return ConfirmReplaceAnswer::No;
  case QMessageBox::YesToAll:
    return ConfirmReplaceAnswer::All;
  default:
    return ConfirmReplaceAnswer::Cancel;
  }
}

// What a search that found nothing says: stopped by the user, given up on a line, or not found.
SearchDialogResult unfound(const SearchRun &run)
{
  // Giving up on a line takes precedence over a user stop, which takes precedence over plain not
  // found.
  return run.gaveUpLine >= 0 ? sdGaveUp : run.cancelled ? sdCancelled : sdNotFound;
}

} // namespace

void addToSearchHistory(std::vector<std::u16string> &history, const std::u16string &text)
{
  if (text.empty())
    return;
  // A repeated entry moves to the front instead of appearing twice, then the list is cut to
  // kSearchHistoryLimit, dropping the oldest. E.g. ["b","a"] plus "a" gives ["a","b"].
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), text);
  if (history.size() > kSearchHistoryLimit)
    history.resize(kSearchHistoryLimit);
}

std::u16string initialSearchText(const EditView &view)
{
  if (view.hasSelection()) {
    std::u16string text = view.selectedText();
    // Only the first line of a multi-line selection is used.
    const auto lineEnd = text.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos)
      text.resize(lineEnd);
    return text;
  }
  const EditDocument *doc = view.document();
  if (!doc)
    return {};
  const int caret = view.caretOffset();
  const int line = doc->lineFromOffset(caret);
  const std::u16string text = doc->lineText(line);
  // Clamping keeps a caret past the line's end from indexing beyond the text.
  const int column = std::clamp(caret - doc->lineStart(line), 0, static_cast<int>(text.size()));
  int s = column, e = column;
  // Widens both ways over letters, digits and underscore around the caret, e.g. the caret inside
  // "foo" of "foo bar" gives "foo", and a caret between spaces gives an empty text.
  while (s > 0 && isWordUnit(text[s - 1]))
    --s;
  while (e < static_cast<int>(text.size()) && isWordUnit(text[e]))
    ++e;
  return text.substr(s, e - s);
}

SearchReplaceDialog::SearchReplaceDialog(const QString &caption, EditView &view, const SearchDialogOptions &options,
                                         bool replace, const SearchDialogHooks &hooks)
    : QDialog(&view), view_(view), options_(options), replaceMode_(replace), hooks_(hooks)
{
  setWindowTitle(caption);
  setModal(true);
  // Clears the view's previous run so that outcomes read later come from this dialog's searches.
  view.setLastSearchRun({});
  auto *layout = new QVBoxLayout(this);
  auto *fields = new QFormLayout;
  search_ = historyBox(options.Searches, this);
  search_->setEditText(QString::fromStdU16String(initialSearchText(view)));
  fields->addRow(QStringLiteral("&Text to find:"), search_);
  replace_ = historyBox(options.Replaces, this);
  // The replace field starts with the most recent replacement, or empty when there is none.
  replace_->setEditText(options.Replaces.empty() ? QString() : QString::fromStdU16String(options.Replaces.front()));
  fields->addRow(QStringLiteral("Replace w&ith:"), replace_);
  // The label of the replace field is hidden along with it in find mode.
  replace_->setVisible(replace);
  if (auto *label = fields->labelForField(replace_))
    label->setVisible(replace);
  layout->addLayout(fields);

  auto *optionGroup = new QGroupBox(QStringLiteral("Options"), this);
  auto *optionLayout = new QVBoxLayout(optionGroup);
  for (int i = 0; i < 5; ++i) {
    options5_[i] = new QCheckBox(QString::fromLatin1(kOptionCaptions[i]), optionGroup);
    // Each box starts from its bit in the saved options.
    options5_[i]->setChecked(options.Options & kOptionOrder[i]);
    optionLayout->addWidget(options5_[i]);
  }
  // Substitution and confirm-replace matter only when replacing.
  options5_[3]->setVisible(replace);
  options5_[4]->setVisible(replace);

  auto *directionGroup = new QGroupBox(QStringLiteral("Direction"), this);
  auto *directionLayout = new QVBoxLayout(directionGroup);
  auto *forward = new QRadioButton(QStringLiteral("F&orward"), directionGroup);
  backward_ = new QRadioButton(QStringLiteral("&Backward"), directionGroup);
  (options.Direction == SearchDirection::Backward ? backward_ : forward)->setChecked(true);
  directionLayout->addWidget(forward);
  directionLayout->addWidget(backward_);

  auto *originGroup = new QGroupBox(QStringLiteral("Origin"), this);
  auto *originLayout = new QVBoxLayout(originGroup);
  auto *fromCursor = new QRadioButton(QStringLiteral("From c&ursor"), originGroup);
  entireScope_ = new QRadioButton(QStringLiteral("&Entire scope"), originGroup);
  (options.Start == SearchStart::TextStartEnd ? entireScope_ : fromCursor)->setChecked(true);
  originLayout->addWidget(fromCursor);
  originLayout->addWidget(entireScope_);

  auto *scopeGroup = new QGroupBox(QStringLiteral("Scope"), this);
  auto *scopeLayout = new QVBoxLayout(scopeGroup);
  auto *global = new QRadioButton(QStringLiteral("&Global"), scopeGroup);
  selectionScope_ = new QRadioButton(QStringLiteral("Se&lected text"), scopeGroup);
  (options.ReplaceAllBounds == ReplaceBounds::Selection && view.hasSelection() ? selectionScope_ : global)
      ->setChecked(true);
  // Selection scope needs a selection; without one Global is checked even when the saved bounds
  // say Selection.
  selectionScope_->setEnabled(view.hasSelection());
  scopeLayout->addWidget(global);
  scopeLayout->addWidget(selectionScope_);
  scopeGroup->setVisible(replace);

  auto *groups = new QHBoxLayout;
  groups->addWidget(optionGroup);
  auto *right = new QVBoxLayout;
  right->addWidget(directionGroup);
  right->addWidget(originGroup);
  right->addWidget(scopeGroup);
  groups->addLayout(right);
  layout->addLayout(groups);

  error_ = new QLabel(this);
  error_->setTextFormat(Qt::PlainText);
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #c00000"));
  error_->hide();
  layout->addWidget(error_);

  auto *buttons = new QDialogButtonBox(this);
  findNext_ = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
  replaceOne_ = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
  replaceAll_ = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  replaceOne_->setVisible(replace);
  replaceAll_->setVisible(replace);
  // The dialog never changes a read-only document or view.
  replaceOne_->setEnabled(view.isEditable());
  replaceAll_->setEnabled(view.isEditable());
  (replace && view.isEditable() ? replaceOne_ : findNext_)->setDefault(true);
  layout->addWidget(buttons);
  connect(findNext_, &QPushButton::clicked, this, &SearchReplaceDialog::findNextClicked);
  connect(replaceOne_, &QPushButton::clicked, this, &SearchReplaceDialog::replaceClicked);
  connect(replaceAll_, &QPushButton::clicked, this, &SearchReplaceDialog::replaceAllClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &SearchReplaceDialog::reject);
  // The find text gets focus, all selected, so typing replaces it.
  search_->setFocus();
  search_->lineEdit()->selectAll();
}

QCheckBox *SearchReplaceDialog::optionBox(SearchOption option) const
{
  for (int i = 0; i < 5; ++i)
    if (kOptionOrder[i] == option)
      return options5_[i];
  // Reached only for an option that is not among the five boxes.
  return nullptr;
}

// Cancel, Escape and closing the window all end here, recording sdCancelled.
void SearchReplaceDialog::reject()
{
  finish(sdCancelled);
}

void SearchReplaceDialog::finish(SearchDialogResult outcome)
{
  outcome_ = outcome;
  // The outcome becomes the dialog's result code and is also kept in outcome_ for after it closes.
  done(outcome);
}

SearchArguments SearchReplaceDialog::chosenArguments()
{
  SearchArguments args;
  args.search = search_->currentText().toStdU16String();
  // In find mode the replace field is hidden, so the view's current replacement is carried over
  // unchanged.
  args.replace = replaceMode_ ? replace_->currentText().toStdU16String() : view_.searchArguments().replace;
  for (int i = 0; i < 5; ++i)
    if (options5_[i]->isChecked() && (replaceMode_ || i < 3))
      args.options |= kOptionOrder[i];
  if (!replaceMode_)
    args.options |= options_.Options & (soRegexpSubstitute | soConfirmReplace);
  args.direction = backward_->isChecked() ? SearchDirection::Backward : SearchDirection::Forward;
  args.start = entireScope_->isChecked() ? SearchStart::TextStartEnd : SearchStart::Cursor;
  return args;
}

// Checks the arguments and takes them into the options record; false (said in the dialog) when
// there is nothing to search or the expression is invalid.
bool SearchReplaceDialog::acceptArguments(const SearchArguments &args)
{
  // An empty search text is refused without any message.
  if (args.search.empty())
    return false;
  // Checked by the matcher the search runs with, so what it refuses is said here.
  if (const std::u16string error = searchPatternError(args); !error.empty()) {
    error_->setText(QString::fromStdU16String(error));
    error_->show();
    return false;
  }
  error_->hide();
  addToSearchHistory(options_.Searches, args.search);
  if (replaceMode_)
    addToSearchHistory(options_.Replaces, args.replace);
  // The saved record changes only for arguments that passed the checks above.
  options_.Options = args.options;
  options_.Direction = args.direction;
  options_.Start = args.start;
  if (replaceMode_)
    options_.ReplaceAllBounds = selectionScope_->isChecked() ? ReplaceBounds::Selection : ReplaceBounds::AllText;
  return true;
}

void SearchReplaceDialog::findNextClicked()
{
  const SearchArguments args = chosenArguments();
  if (!acceptArguments(args))
    return;
  // searchFirst leaves its run on the view; when nothing is found, that run decides which unfound
  // outcome is given.
  const bool found = view_.searchFirst(args);
  finish(found ? sdFound : unfound(view_.lastSearchRun()));
}

ConfirmReplaceAnswer SearchReplaceDialog::ask()
{
  // The current match is scrolled into view before the question.
  view_.scrollToCaret();
  // A confirmReplace hook, when set, is asked instead of the message box.
  return hooks_.confirmReplace ? hooks_.confirmReplace(view_) : askWithMessageBox(view_);
}

void SearchReplaceDialog::replaceClicked()
{
  if (!view_.isEditable())
    return;
  const SearchArguments args = chosenArguments();
  if (!acceptArguments(args))
    return;
  // A selected match is replaced first; otherwise the first match from the start the dialog
  // chose. The next one is selected afterwards.
  if (!view_.selectionIsMatch(args) && !view_.searchFirst(args)) {
    // The arguments are stored even when nothing matches, so a later replace-next uses them.
    view_.setSearchArguments(args, stInReplace);
    finish(unfound(view_.lastSearchRun()));
    return;
  }
  view_.setSearchArguments(args, stInReplace);
  if (args.options & soConfirmReplace) {
    const ConfirmReplaceAnswer answer = ask();
    if (answer == ConfirmReplaceAnswer::Cancel) {
      // Cancel leaves the match selected and unreplaced but still counts as found.
      finish(sdFound);
      return;
    }
    if (answer == ConfirmReplaceAnswer::No) {
      // No skips this match: the next one is selected without replacing anything.
      view_.searchNext();
      finish(sdFound);
      return;
    }
  }
  // Reached on Yes or when no confirmation is asked: the selected match is replaced.
  view_.replaceNext();
  finish(sdFound);
}

void SearchReplaceDialog::replaceAllClicked()
{
  if (!view_.isEditable())
    return;
  const SearchArguments args = chosenArguments();
  if (!acceptArguments(args))
    return;
  EditDocument &doc = *view_.document();
  // Bounds are UTF-16 offsets: the whole text, the selection for Selection scope, or caret to one
  // end for a cursor start. E.g. length 100 and caret 40: forward gives [40, 100], backward [0,
  // 40].
  int lo = 0, hi = doc.length();
  if (options_.ReplaceAllBounds == ReplaceBounds::Selection) {
    lo = view_.selectionStart();
    hi = view_.selectionEnd();
  } else if (args.start == SearchStart::Cursor) {
    // From the caret on in the direction chosen.
    if (args.direction == SearchDirection::Forward)
      lo = view_.caretOffset();
    else
      hi = view_.caretOffset();
  }
  SearchRun run = view_.newSearchRun();
  // A first search checks that anything matches before any edit, and its run records a cancel or a
  // give-up.
  const bool any = findInDocument(doc, args, lo, true, lo, hi, &run).found();
  if (!any && !run.stoppedEarly() && options_.ReplaceAllBounds == ReplaceBounds::AllText &&
      args.start == SearchStart::Cursor) {
    // Nothing from the cursor on: is there a match on the cursor's other side?
    const bool forward = args.direction == SearchDirection::Forward;
    const int otherLo = forward ? 0 : hi;
    const int otherHi = forward ? lo : doc.length();
    // The other side is searched only to note on the run that matches exist there; nothing is
    // replaced in it.
    run.matchBeyondCursor = findInDocument(doc, args, otherLo, true, otherLo, otherHi, &run).found();
  }
  view_.setLastSearchRun(run);
  run.keepGoing = nullptr; // its progress dialog closes; Replace All shows its own
  if (!any) {
    view_.setSearchArguments(args, stInReplace);
    finish(unfound(view_.lastSearchRun()));
    return;
  }
  int count;
  // Confirming asks match by match; otherwise the view replaces the whole range at once.
  if (args.options & soConfirmReplace)
    count = confirmedReplaceAll(args, lo, hi);
  else
    count = view_.replaceAllInRange(args, lo, hi);
  view_.setSearchArguments(args, stInReplace);
  // Stopped by the user or given up: the text is as it was.
  if (view_.lastSearchRun().stoppedEarly()) {
    finish(unfound(view_.lastSearchRun()));
    return;
  }
  // The count is stored only for a completed Replace All; ExecuteSearchDialog reset it to -1
  // beforehand.
  options_.LastNumberOfReplacements = count;
  options_.WasReplaceAllChosen = true;
  finish(sdFound);
}

int SearchReplaceDialog::confirmedReplaceAll(const SearchArguments &args, int lo, int hi)
{
  EditDocument &doc = *view_.document();
  CompoundEdit edit(doc);
  int count = 0;
  int pos = lo;
  // hi is kept in step with the text as each replacement changes its length.
  while (pos <= hi) {
    const SearchMatch m = findInDocument(doc, args, pos, true, lo, hi);
    // A match before pos would go back over ground already covered, so the loop ends there.
    if (!m.found() || m.start < pos)
      break;
    view_.setSelectionOffsets(m.start, m.start + m.length);
    const ConfirmReplaceAnswer answer = ask();
    if (answer == ConfirmReplaceAnswer::Cancel)
      break;
    if (answer == ConfirmReplaceAnswer::All) {
      const int before = doc.length();
      count += replaceAllInDocument(doc, args, m.start, hi);
      // Everything from this match to hi is replaced at once; hi still moves by the length change
      // although the loop ends.
      hi += doc.length() - before;
      break;
    }
    if (answer == ConfirmReplaceAnswer::No) {
      // Moves past the skipped match; an empty match advances by one so the loop cannot stall.
      pos = m.start + std::max(m.length, 1);
      continue;
    }
    const std::u16string replacement = replacementFor(doc, args, m);
    doc.replaceText(m.start, m.length, replacement);
    ++count;
    // E.g. a 5-unit match replaced by 2 units: hi drops by 3, and pos lands right after the
    // replacement so the new text is not searched again.
    hi += static_cast<int>(replacement.size()) - m.length;
    pos = m.start + static_cast<int>(replacement.size()) + (m.length == 0 ? 1 : 0);
  }
  // The caret goes where the loop stopped, clamped to the text's end.
  view_.setCaretOffset(std::min(pos, doc.length()));
  return count;
}

int ExecuteSearchDialog(const QString &caption, EditView *view, SearchDialogOptions &options, bool replace,
                        const SearchDialogHooks &hooks)
{
  // Reset first, so a dialog that is cancelled or fails leaves -1 and false.
  options.LastNumberOfReplacements = -1;
  options.WasReplaceAllChosen = false;
  // Without a view there is nothing to search: the beep hook runs, or the system beep when none is
  // set, and the result is cancelled.
  if (!view) {
    if (hooks.beep)
      hooks.beep();
    else
      QApplication::beep();
    return sdCancelled;
  }
  SearchReplaceDialog dialog(caption, *view, options, replace, hooks);
  // A runModal hook, when set, runs the dialog instead of exec().
  if (hooks.runModal)
    hooks.runModal(dialog);
  else
    dialog.exec();
  const SearchDialogOptions &chosen = dialog.options();
  // The dialog's options are copied back whatever the outcome, so accepted history and choices are
  // kept even after a cancel.
  options = chosen;
  return dialog.outcome();
}

} // namespace vlm
