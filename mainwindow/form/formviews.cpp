// The edit views as the main form sets them up and follows them: the view set-up context, the
// entered view becoming current, caret and mode changes on the status bar, and the modified
// state of the shown document on the status bar, its tab and the caption.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

constexpr uint32_t kFormActivatingEditor = 0x1;  // FormFlags: the form moves the focus itself

} // namespace

void TVLMQEForm::setupEditorViews()
{
  EditorViewContext& ctx = editorViewContext();
  ctx.masterDocument = MasterEditDocument;
  ctx.firstPaneView = LMDEdit1;
  ctx.currentEditView = LMDEdit1;
  ctx.editorPopupMenu = EditorPopupMenu;
  ctx.genericEditViewPopup = GenericEditViewPopup;
  ctx.resultsFont = ResultsPageControl->font();
  ctx.onEnter = [this](vlm::EditView& view) { LMDEditEnter(view); };
  ctx.onStatusChanged = [this](vlm::EditView& view, unsigned changes) { LMDEditStatusChanged(view, changes); };
  ctx.onAfterCommand = [this](vlm::EditView& view, int command, std::u16string_view text) {
    LMDEdit1AfterCommand(view, command, text);
  };
  ctx.clearTypedText = [this] { TypedText = StrStoreW(); };
  ctx.onDocumentChanged = [this](vlm::EditDocument& document, unsigned changes) {
    DocumentChangedEvent(document, changes);
  };
  SetupListView(ResultsListView);
  SetupEditView(LMDEdit1, kEditViewPane);
  SetupEditView(LMDEdit2, kEditViewPane);
  SetupEditView(LMDResultsMessageEdit, kEditViewMessages);
}

void TVLMQEForm::LMDEditEnter(EditViewWidget& view)
{
  if (formstate::closing())
    return;
  if (&view != CurrentEditView) {
    TypedText = StrStoreW();
    CurrentEditView = &view;
    editorViewContext().currentEditView = &view;
    ShowMessageCounts(0);
  }
  // The document shown in the entered view becomes the current document, unless the form is
  // moving the focus there itself (it selects the tab then).
  if (!(FormFlags & kFormActivatingEditor) && Panes()) {
    DocumentTabs& tabs = Panes()->tabs();
    tabs.selectTabWithIndex(tabs.GetCurrentTabControl(), -1, nullptr, 0);
  }
  UpdateStatusBar(0x50, false, false);
}

void TVLMQEForm::LMDEditStatusChanged(EditViewWidget& view, unsigned changes)
{
  if (formstate::closing() || (formstate::runFlags() & 0x10) || &view != CurrentEditView)
    return;
  unsigned flags = 0;
  if (changes & vlm::EditView::scCursor)
    flags |= 0x10;
  if (changes & vlm::EditView::scViewSettings)
    flags |= 0x08;
  if (flags)
    UpdateStatusBar(flags, false, false);
}

void TVLMQEForm::DocumentChangedEvent(vlm::EditDocument& document, unsigned changes)
{
  if (formstate::closing() || !(changes & vlm::docModifiedChanged))
    return;
  if (!CurrentEditView || CurrentEditView->document() != &document)
    return;
  UpdateStatusBar(0x4, !document.isModified(), document.isReadOnly());
  if (auto* shown = static_cast<fileinfoclass*>(document.tag)) {
    shown->UpdateModifiedState();
    if (document.isModified() && (shown->stateFlags & kDocAutoBlank))
      shown->SetStateFlag(kDocAutoBlank, false);
  }
  UpdateWindowCaption();
}

void TVLMQEForm::ApplyLineHighlighting()
{
  LineHighlighting = (formstate::editorOptions() & kEditorHighlightMessageLines) && !formstate::closing() ? 1 : 0;
  editorViewContext().lineHighlighting = LineHighlighting != 0;
  for (EditViewWidget* view : {LMDEdit1, LMDEdit2})
    if (view)
      view->viewport()->update();
}
