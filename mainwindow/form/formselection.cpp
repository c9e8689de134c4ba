// The commands on selected text as the form runs them: the current view's selection through a
// transform of editing/selection and back in its place as one undo step, the count on the status
// line; the custom element's question and the help topic.
#include "mainwindow/form/vlmqeform.h"

#include "app/dialogs/taskdialog.h"
#include "editing/selection/selectiontransforms.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/engineloader.h"

namespace {

constexpr unsigned kCheckQuiet = 0x1;             // CheckViewEditable: do not move the focus
constexpr unsigned kOkCancelQuestion = 0x1 | 0x20;  // task dialog: OK and Cancel, question icon
constexpr uint8_t kInputLine = 0;                 // ZRTDInfo::inputType: a one-line text field

// The current view when it has a selection; null otherwise.
EditViewWidget* selectionView(EditViewWidget* current)
{
  return current && current->document() && current->hasSelection() ? current : nullptr;
}

// Puts a command's result in place of the selection (one undo step) and reports it in green; a
// read-only document or view is refused on the status line.
void applySelectionResult(TVLMQEForm& form, EditViewWidget& view, const SelectionResult& result)
{
  EditViewWidget* target = &view;
  if (result.replace) {
    if (!form.CheckViewEditable(target, kCheckQuiet) || target != &view)
      return;
    vlm::CompoundEdit edit(*view.document());
    view.replaceSelection(result.text);
  }
  form.SetStatusText(result.message.c_str(), kStatusSuccess);
}

} // namespace

void TVLMQEForm::RunSelectionTransform(QObject* sender, SelectionTransform kind, bool registers)
{
  EditViewWidget* view = selectionView(CurrentEditView);
  if (!view)
    return;
  if (registers)
    RegisterRepeatLast(RepeatLastKind::MenuCommand, sender);
  const vlm::EditDocument& doc = *view->document();
  const int start = view->selectionStart();
  const bool startsAtLineStart = start == doc.lineStart(doc.lineFromOffset(start));
  applySelectionResult(*this, *view, TransformSelection(kind, view->selectedText(), startsAtLineStart));
}

void TVLMQEForm::EncloseSelectedLines(std::u16string_view name, int mode)
{
  EditViewWidget* view = selectionView(CurrentEditView);
  if (!view)
    return;
  const bool xhtml = mode == kEndEachLine && HasXHTMLDoctype(view->document());
  applySelectionResult(*this, *view, EncloseLines(view->selectedText(), name, mode, xhtml));
}

void TVLMQEForm::SortSelectedLines(EditViewWidget* view, unsigned flags)
{
  view = selectionView(view);
  if (!view)
    return;
  applySelectionResult(*this, *view, SortLines(view->selectedText(), flags));
}

void TVLMQEForm::EditorPopupEncloseInCustomElementClick()
{
  RegisterRepeatLast(RepeatLastKind::MenuCommand, action("EditorPopupEncloseInCustomElement"));
  if (!selectionView(CurrentEditView))
    return;
  ZRTDInfo extras;
  extras.inputType = kInputLine;
  extras.inputText = LastEncloseElement;
  const int answer = ShowTaskDialog(
      this,
      u"Please enter the element name. Each selected line will be enclosed with this element's start and end "
      u"tags.\n\nDo not enter the '<' and '>' characters. For example, for the \"span\" element, enter only "
      u"\"span\" without the quotes.\n",
      u"Velmora: Specify Element Name", kOkCancelQuestion, u"What element do you want to enclose each line in?",
      &extras);
  if (answer != IDOK) {
    SetStatusText(u"Cancelled.", 0);
    return;
  }
  LastEncloseElement = extras.inputText;
  const std::u16string name = EncloseElementName(extras.inputText.view());
  if (name.empty()) {
    SetStatusText(u"Not a valid element name.", kStatusError);
    return;
  }
  EncloseSelectedLines(name, kEncloseEachLine);
}

void TVLMQEForm::EditorPopupWhitespaceAtLineEndsClick()
{
  EditViewWidget* view = selectionView(CurrentEditView);
  if (!view)
    return;
  RegisterRepeatLast(RepeatLastKind::MenuCommand, action("EditorPopupWhitespaceAtLineEnds"));
  const vlm::EditDocument& doc = *view->document();
  const int end = view->selectionEnd();
  const int line = doc.lineFromOffset(end);
  const bool endsAtLineEnd = end == doc.lineStart(line) + doc.lineLength(line);
  applySelectionResult(*this, *view, RemoveWhitespaceAtLineEnds(view->selectedText(), endsAtLineEnd));
}

void TVLMQEForm::EditorPopupHelpClick()
{
  if (const vlm::engineapi::EntryPoints* engine = UsableEngine())
    engine->VLMDisplayHelpW(static_cast<intptr_t>(winId()), vlm::engineapi::kHelpTopic, u"selected_text_processing.htm",
                            0);
}
