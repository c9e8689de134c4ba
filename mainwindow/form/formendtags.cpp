// Find Matching Tag and the automatic end tags as the form runs them: it finds the view, asks
// the engine and shows the status texts; the scanning is editing/tags'.
#include "mainwindow/form/vlmqeform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "editing/tags/autoendtag.h"
#include "editing/tags/findmatchingtag.h"
#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/engine/engineloader.h"

#include <QAction>

namespace {

// Find Matching Tag flashes the caret at the tag it finds; typing an end tag restores the caret
// with no flash.
constexpr unsigned kCaretFlash = 0x1;  // SetCaretWithFlash

// Gives 0 when there is no program object or no interface settings, which turns every auto-tag
// feature off.
uint32_t interfaceFlags3()
{
  return prg && prg->interfaceSettings ? prg->interfaceSettings->Flags3 : 0;
}

uint32_t interfaceFlags4()
{
  return prg && prg->interfaceSettings ? prg->interfaceSettings->Flags4 : 0;
}

// The engine's answer for 21003; -1 when it cannot be asked.
int askEngineTakesEndTag(std::u16string_view name)
{
  // Gives -1 when there is no run state or no usable engine.
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!run || !UsableEngine(run))
    return -1;
  // A configuration handle of -1 means none is loaded yet, so it is loaded before the question is
  // asked.
  if (run->configHandle == -1)
    loadDLLConfig(*run);
  // The engine is fetched again after the configuration load; a null result still gives -1.
  const vlm::engineapi::EntryPoints* engine = UsableEngine(run);
  if (!engine)
    return -1;
  // Copied into a string so the engine receives a null-terminated pointer, which a string_view
  // does not guarantee.
  const std::u16string element(name);
  return engine->VLMGetInteger4EZW(run->configHandle, vlm::engineapi::kLookupTakesEndTag, element.c_str());
}

// A ">" was just typed: the end tag of a listed element goes in after the caret, which stays
// between the tags.
void autoTypeEndTag(vlm::EditView& view)
{
  vlm::EditDocument* doc = view.document();
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!doc || !run)
    return;
  // The caret offset is saved before the insert so it can be put back between the tags.
  const int caret = view.caretOffset();
  const auto [column, line] = GetCaretLineColumn(&view);
  const std::u16string text = doc->lineText(line);
  // The line text is cut off at the caret. For a line "<b>" with the caret after ">" at column 4,
  // before is 3 and the engine sees "<b>". At column 1 or less the prefix is empty. The min keeps
  // a column past the line's end inside the text.
  const std::size_t before = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  const std::u16string endTag =
      AutoTypeEndTag(std::u16string_view(text).substr(0, std::min(before, text.size())), run->autoCloseElements.get());
  if (endTag.empty())
    return;
  // After inserting, the caret goes back to the saved offset without a flash, and any selection is
  // cleared.
  view.executeCommand(vlm::sedStr, endTag);
  SetCaretWithFlash(&view, caret, 0);
  view.clearSelection();
}

} // namespace

void TVLMQEForm::SearchFindMatchingTagClick()
{
  EditViewWidget* view = GetFocusedEditView();
  if (!view || !view->document())
    return;
  const auto [column, line] = GetCaretLineColumn(view);
  // The matching tag's line and column come back with a status text for both success and failure.
  const MatchingTag match = FindMatchingTag(DocumentLineSource(*view->document()), line, column);
  if (!match.found) {
    SetStatusText(match.status.c_str(), kStatusError | kStatusBeep);
    return;
  }
  SetStatusText(match.status.c_str(), kStatusSuccess);
  // The match's column is added to its line's start offset to get the caret offset.
  SetCaretWithFlash(view, view->document()->lineStart(match.line) + match.column, kCaretFlash);
  view->scrollToCaret();
}

// TypedText records the characters typed one after another. For "/", it is read before the
// character is appended, so after typing "<" then "/" its last character is still "<" and the end
// tag is inserted.
void TVLMQEForm::LMDEdit1AfterCommand(EditViewWidget& view, int command, std::u16string_view text)
{
  // A read-only view types nothing, so nothing typed there completes a tag.
  if (command == vlm::sedChar && !text.empty() && view.isEditable()) {
    const char16_t c = text.front();
    if (c == u'/') {
      const std::u16string_view typed = TypedText.view();
      if ((interfaceFlags4() & kIfaceAutoCompleteEndTags) && GetFocusedEditView() && !typed.empty() &&
          typed.back() == u'<')
        AutoInsertEndTag(&view, kAutoEndTagTyped);
    } else if (c == u'>' && (interfaceFlags3() & kIfaceAutoTypeEndTags)) {
      autoTypeEndTag(view);
    }
    TypedText.appendChar(c);
    return;
  }
  // Backspace shortens the record instead of clearing it, so deleting a typo keeps the "<" in
  // view.
  if (command == vlm::sedBackspaceOrUnindent) {
    if (!TypedText.isEmpty())
      TypedText.truncate(1);
    return;
  }
  // Any other command, such as a caret move or paste, clears the record, so "<", an arrow key,
  // then "/" inserts nothing.
  TypedText = StrStoreW();
}

void TVLMQEForm::AutoInsertEndTag(QObject* sender, unsigned mode)
{
  EditViewWidget* view = GetFocusedEditView();
  if (!view || !view->document())
    return;
  const auto [column, line] = GetCaretLineColumn(view);
  // A question set on the form is used first; otherwise the engine is asked through
  // askEngineTakesEndTag.
  const EndTagQuestion question = endTagQuestion ? endTagQuestion : EndTagQuestion(askEngineTakesEndTag);
  const AutoEndTag found = FindAutoEndTag(DocumentLineSource(*view->document()), line, column, mode, question);
  // Any outcome other than these three changes nothing and shows nothing.
  switch (found.outcome) {
  case AutoEndTagOutcome::Insert:
    // The sender, either the typing view or the menu action, is passed on to InsertTagCommand.
    InsertTagCommand(sender, found.text, 0, u"");
    break;
  case AutoEndTagOutcome::CaretInTag:
    SetStatusText(u"The caret cannot be in a tag when auto-inserting end tags.", kStatusError | kStatusBeep);
    break;
  case AutoEndTagOutcome::TopOfDocument:
    SetStatusText(u"Unable to auto-insert end tag. Can a valid end tag be here?", kStatusError | kStatusBeep);
    break;
  }
}

void TVLMQEForm::TagsInsertAutoEndTagClick()
{
  // From the menu the mode is 0; typing "</" passes kAutoEndTagTyped instead.
  AutoInsertEndTag(action("TagsInsertAutoEndTag"), 0);
}
