// InsertTextPair and its two helpers over an edit view.
#include "editing/insert/textinsert.h"

#include "foundation/files/filestorew.h"
#include "foundation/text/strstoreexw.h"
#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <algorithm>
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
        blankFirst.reserve(text.size() + 1);
        blankFirst.push_back(u' ');
        blankFirst.append(text.begin(), text.end());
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

namespace {

// The lines of a selection as the per-line texts take them: CR LF as LF, one final LF noted and
// removed, every line trimmed.
struct SelectionLines {
  FileStoreW lines;
  bool endedWithLf = false;
  bool emptyLastLine = false;  // the splitter opens no line after a final LF; here it is a line
  int count = 0;
};

void splitSelection(std::u16string_view text, SelectionLines &out)
{
  std::u16string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
      lf += text[i];
  out.endedWithLf = !lf.empty() && lf.back() == u'\n';
  if (out.endedWithLf)
    lf.pop_back();
  auto piece = std::make_unique<StrStoreExW>();
  piece->setStringAndStringLength(lf.data(), static_cast<int>(lf.size()));
  out.lines.addText(piece.release(), 0);
  out.lines.trimLines();
  out.emptyLastLine = !lf.empty() && lf.back() == u'\n';
  out.count = out.lines.lineCount();
}

// Lines [first, last) of the selection into view at its caret, one editor step at a time.
void putLines(vlm::EditView &view, const SelectionLines &s, const PerLineTexts &perLine, int first, int last)
{
  for (int i = first; i < last; ++i) {
    const StrStoreW *line = s.lines.lineAt(i);
    const bool isLast = i == s.count - 1 && !s.emptyLastLine;
    if (line && !line->isEmpty()) {
      InsertTextWithKeys(view, kKeysPlain, perLine.prepend);
      insertPlain(view, std::u16string_view(line->getBuffer(), line->getLength()));
      InsertTextWithKeys(view, kKeysPlain, perLine.append);
      // The selection's own final line break stays, or the next line would be joined on.
      if (!isLast || s.endedWithLf)
        view.executeCommand(vlm::sedNewLine);
    } else if (!isLast || s.endedWithLf) {
      view.executeCommand(vlm::sedNewLine);
    }
  }
  if (last == s.count && s.emptyLastLine)
    view.executeCommand(vlm::sedNewLine);  // the text ended with LF
}

// Where the text that a line break at offset looks back at begins: the start of offset's line,
// or, when nothing stands before offset on it, of the nearest earlier line that is not empty.
int contextStart(const vlm::EditDocument &doc, int offset)
{
  int line = doc.lineFromOffset(offset);
  if (offset == doc.lineStart(line))
    while (line > 0 && doc.lineLength(--line) == 0) {
    }
  return doc.lineStart(line);
}

// Each step through a view costs more the longer its document (at 20,000 lines about twice as
// much per line as in a small one), so many lines go through a small stand-in first: a view with the same settings and syntax scheme holding only what the
// steps look at (the text before the caret back to a line that is not empty, and the rest of
// the caret's line), emptied every few hundred lines. The document then takes the result as
// one edit. Only per-line texts without TAB and BS qualify: those act on what lies before.
constexpr int kLinesPerStandIn = 256;

bool standInFits(const PerLineTexts &perLine, int lineCount)
{
  auto plain = [](const std::u16string &t) { return t.find_first_of(u"\t\b") == std::u16string::npos; };
  return lineCount > kLinesPerStandIn / 4 && plain(perLine.prepend) && plain(perLine.append);
}

void putLinesThroughStandIn(vlm::EditView &view, const SelectionLines &s, const PerLineTexts &perLine)
{
  vlm::EditDocument &doc = *view.document();
  const int caret = view.caretOffset();
  const int caretLine = doc.lineFromOffset(caret);
  const int lineEnd = doc.lineStart(caretLine) + doc.lineLength(caretLine);
  vlm::EditDocument scratch;
  scratch.shareSchemesOf(doc);
  if (!doc.syntaxSchemeName().empty())
    scratch.setSyntaxScheme(doc.syntaxSchemeName());
  vlm::EditView standIn;
  standIn.applySettings(view.settings());
  standIn.attachDocument(&scratch);
  int from = contextStart(doc, caret);
  scratch.setText(doc.textRange(from, lineEnd));
  int kept = caret - from;  // units of context before the stand-in's caret
  standIn.setSelectionOffsets(kept, kept);
  std::u16string produced;
  for (int first = 0; first < s.count || first == 0; first += kLinesPerStandIn) {
    putLines(standIn, s, perLine, first, std::min(s.count, first + kLinesPerStandIn));
    const int at = standIn.caretOffset();
    produced += scratch.textRange(kept, at);
    if (first + kLinesPerStandIn >= s.count)
      break;
    from = contextStart(scratch, at);
    scratch.setText(scratch.textRange(from, scratch.length()));
    scratch.clearUndo();
    kept = at - from;
    standIn.setSelectionOffsets(kept, kept);
  }
  // The rest of the caret's line may have been re-indented by the last line break.
  const std::u16string rest = scratch.textRange(standIn.caretOffset(), scratch.length());
  doc.replaceText(caret, lineEnd - caret, produced + rest);
  const int after = caret + static_cast<int>(produced.size());
  view.setSelectionOffsets(after, after);
}

} // namespace

unsigned ReinsertSelectionLines(vlm::EditView &view, std::u16string_view text, const PerLineTexts *perLine)
{
  if (!hasPerLine(perLine) || text.empty()) {
    insertPlain(view, text);
    return 0;
  }
  SelectionLines s;
  splitSelection(text, s);
  if (standInFits(*perLine, s.count))
    putLinesThroughStandIn(view, s, *perLine);
  else
    putLines(view, s, *perLine, 0, s.count);
  return kReinsertedPerLine;
}

unsigned ReinsertSelectionLinesStepwise(vlm::EditView &view, std::u16string_view text, const PerLineTexts *perLine)
{
  if (!hasPerLine(perLine) || text.empty()) {
    insertPlain(view, text);
    return 0;
  }
  SelectionLines s;
  splitSelection(text, s);
  putLines(view, s, *perLine, 0, s.count);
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
