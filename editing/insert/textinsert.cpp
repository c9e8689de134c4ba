// InsertTextPair and its two helpers over an edit view.
#include "editing/insert/textinsert.h"

#include "foundation/files/filestorew.h"
#include "foundation/text/strstoreexw.h"
#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <memory>
#include <optional>

namespace {

// Keeps blanks at line ends and lets Backspace unindent while the insertion runs; the view's own
// settings come back however the insertion ends.
class InsertionSettings {
public:
  explicit InsertionSettings(vlm::EditView &view) : view_(view), saved_(view.settings())
  {
    vlm::EditViewSettings s = saved_;
    s.keepTrailingBlanks = true;
    s.backspaceUnindents = true;
    view_.applySettings(s);
  }
  ~InsertionSettings() { view_.applySettings(saved_); }
  InsertionSettings(const InsertionSettings &) = delete;
  InsertionSettings &operator=(const InsertionSettings &) = delete;

private:
  vlm::EditView &view_;
  vlm::EditViewSettings saved_;
};

// Text in at the caret as it stands (control characters included); the caret follows it.
void insertPlain(vlm::EditView &view, std::u16string_view text)
{
  if (text.empty())
    return;
  vlm::EditDocument &doc = *view.document();
  const int caret = view.caretOffset();
  const int before = doc.length();
  doc.insertText(caret, text);
  const int after = caret + doc.length() - before;
  view.setSelectionOffsets(after, after);
}

// The caret to an offset without a flash; a selection stays when the offset is one of its ends.
void placeCaret(vlm::EditView &view, int offset)
{
  view.setCaretOffset(offset);
  view.scrollToCaret();
}

bool hasPerLine(const PerLineTexts *perLine)
{
  return perLine && perLine->any();
}

} // namespace

std::u16string UpperCaseUnits(std::u16string_view text)
{
  std::u16string out(text);
  for (char16_t &c : out)
    c = vlm::toUpperUnit(c);
  return out;
}

void InsertTextWithKeys(vlm::EditView &view, unsigned mode, std::u16string_view text)
{
  vlm::EditDocument *doc = view.document();
  if (!doc)
    return;
  std::u16string blankFirst;
  if (mode & kKeysBlankBefore) {
    const int caret = view.caretOffset();
    const int line = doc->lineFromOffset(caret);
    const int column = caret - doc->lineStart(line);
    const std::u16string lineText = doc->lineText(line);
    if (column > 0) {
      const auto index = static_cast<std::size_t>(column - 1);
      const char16_t before = index < lineText.size() ? lineText[index] : char16_t(0);
      if (!isSpaceChar(before)) {
        blankFirst = u" ";
        blankFirst += text;
        text = blankFirst;
      }
    }
  }
  std::size_t pieceStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    int command = 0;
    if (c == u'\r')
      command = vlm::sedNewLine;
    else if (c == u'\t')
      command = vlm::sedTab;
    else if (c == u'\b')
      command = vlm::sedBackspaceOrUnindent;
    else
      continue;
    insertPlain(view, text.substr(pieceStart, i - pieceStart));
    view.executeCommand(command);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    pieceStart = i + 1;
  }
  insertPlain(view, text.substr(pieceStart));
}

unsigned ReinsertSelectionLines(vlm::EditView &view, std::u16string_view text, const PerLineTexts *perLine)
{
  if (!hasPerLine(perLine) || text.empty()) {
    insertPlain(view, text);
    return 0;
  }
  std::u16string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
      lf += text[i];
  const bool endedWithLf = !lf.empty() && lf.back() == u'\n';
  if (endedWithLf)
    lf.pop_back();
  FileStoreW lines;
  auto piece = std::make_unique<StrStoreExW>();
  piece->setStringAndStringLength(lf.data(), static_cast<int>(lf.size()));
  lines.addText(piece.release(), 0);
  lines.trimLines();
  // The splitter opens no line after a final LF; here that empty last line is still a line.
  const bool emptyLastLine = !lf.empty() && lf.back() == u'\n';
  const int n = lines.lineCount();
  for (int i = 0; i < n; ++i) {
    const StrStoreW *line = lines.lineAt(i);
    const bool last = i == n - 1 && !emptyLastLine;
    if (line && !line->isEmpty()) {
      InsertTextWithKeys(view, kKeysPlain, perLine->prepend);
      insertPlain(view, std::u16string_view(line->getBuffer(), line->getLength()));
      InsertTextWithKeys(view, kKeysPlain, perLine->append);
      if (!last)
        view.executeCommand(vlm::sedNewLine);
    } else if (!last || endedWithLf) {
      view.executeCommand(vlm::sedNewLine);
    }
  }
  if (emptyLastLine)
    view.executeCommand(vlm::sedNewLine);  // the text ended with LF
  return kReinsertedPerLine;
}

InsertResult InsertTextPair(vlm::EditView &view, std::u16string_view startText, std::u16string_view endText,
                            unsigned flags, const PerLineTexts *perLine, bool upperCaseOption)
{
  std::u16string start(startText), end(endText);
  if (upperCaseOption && !(flags & kInsertKeepCase)) {
    start = UpperCaseUnits(start);
    end = UpperCaseUnits(end);
  }
  vlm::EditDocument *doc = view.document();
  if (!doc)
    return InsertResult::NoDocument;
  if (!view.isEditable())
    return InsertResult::ReadOnly;

  InsertionSettings settings(view);
  vlm::CompoundEdit undoStep(*doc);

  const bool perLineTexts = hasPerLine(perLine);
  if (end.empty() && view.hasSelection() && !perLineTexts) {
    const int from = view.selectionStart();
    doc->deleteText(from, view.selectionEnd() - from);
    view.setSelectionOffsets(from, from);
  }

  std::u16string selected = view.selectedText();
  bool caretAtEnd = true;
  if (view.hasSelection()) {
    // The selection runs from its smaller to its larger offset; the caret stays at its end.
    int selStart = view.selectionStart();
    int selEnd = view.selectionEnd();
    const int caret = view.caretOffset();
    if (selStart >= caret)
      caretAtEnd = false;
    auto reselect = [&] {
      if (caretAtEnd)
        view.setSelectionOffsets(selStart, selEnd);
      else
        view.setSelectionOffsets(selEnd, selStart);
      selected = view.selectedText();
    };
    // A final line break stays outside text wrapped in lines of its own.
    if (end.find(u'\r') != std::u16string::npos && selected.size() >= 2 && selected.ends_with(u"\r\n")) {
      selEnd -= 2;
      reselect();
    }
    // So does the indentation before it.
    if (start.find(u'\r') != std::u16string::npos) {
      int blanks = 0;
      while (blanks < static_cast<int>(selected.size()) && isSpaceChar(selected[static_cast<std::size_t>(blanks)]))
        ++blanks;
      if (blanks > 0) {
        selStart += blanks;
        reselect();
      }
    }
  }

  const bool wrap = (!selected.empty() && !end.empty()) || perLineTexts;
  if (wrap && view.hasSelection()) {
    const int from = view.selectionStart();
    doc->deleteText(from, view.selectionEnd() - from);
    view.setSelectionOffsets(from, from);
  }

  InsertTextWithKeys(view, (flags & kInsertBlankBefore) && !wrap ? kKeysPlain | kKeysBlankBefore : kKeysPlain, start);
  const int afterStart = view.caretOffset();

  std::optional<int> restore;
  int s1 = 0, s2 = 0;
  unsigned out = 0;
  if (wrap) {
    s1 = view.caretOffset();
    if (!caretAtEnd)
      restore = s1;
    out = ReinsertSelectionLines(view, selected, perLine);
    if (caretAtEnd)
      restore = view.caretOffset();
    s2 = view.caretOffset();
    placeCaret(view, s2);
  }

  InsertTextWithKeys(view, kKeysPlain, end);

  const bool reselect = wrap && !(out & kReinsertedPerLine);
  if (reselect)
    view.setSelectionOffsets(s1, s2);

  placeCaret(view, afterStart);

  if (flags & (kInsertLineBreak | kInsertUnindent)) {
    // The commands act at the caret only: a re-selected text must not be replaced by them. They
    // insert or delete before the re-selected text, which moves by as much.
    view.setSelectionOffsets(afterStart, afterStart);
    const int before = doc->length();
    if (flags & kInsertLineBreak)
      view.executeCommand(vlm::sedNewLine);
    if (flags & kInsertUnindent)
      view.executeCommand(vlm::sedBackspaceOrUnindent);
    const int shift = doc->length() - before;
    if (reselect) {
      const int caret = view.caretOffset();
      view.setSelectionOffsets(s1 + shift, s2 + shift);
      placeCaret(view, caret);
    }
    if (restore)
      *restore += shift;
  }

  if (restore)
    placeCaret(view, *restore);
  return InsertResult::Done;
}
