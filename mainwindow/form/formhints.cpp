// The hints that menu items and toolbar buttons get when start-up finishes.
#include "mainwindow/form/vlmqeform.h"

#include <QAction>

namespace {

struct Hint {
  const char* item;
  const char16_t* text;
};

// Items with a text of their own.
constexpr Hint kHints[] = {
  {"TagsStartTag", u"Start tag."},
  {"TagsEndTag", u"Close/end tag."},
  {"TagsBold", u"Render as bold text style."},
  {"TagsCenter", u"Deprecated in HTML 4.01. Center text."},
  {"TagsBreak", u"Forcibly break (end) the current line of text."},
  {"TagsBreakAndNewline", u"Forcibly break (end) the current line of text."},
  {"TagsHeadingsH1", u"Heading 1. Most important heading (largest heading font)."},
  {"TagsHeadingsH2", u"Heading 2."},
  {"TagsHeadingsH3", u"Heading 3."},
  {"TagsHeadingsH4", u"Heading 4."},
  {"TagsHeadingsH5", u"Heading 5."},
  {"TagsHeadingsH6", u"Heading 6. Least important heading (smallest heading font)."},
  {"TagsFormsFORM", u"Use to contain an interactive form. HTML 4.01 requires \"action\" attribute."},
  {"TagsListsMENU", u"Deprecated in HTML 4.01. Consider using a &quot;ul&quot; list instead."},
  {"OptionsTagInserterEdit",
   u"Edit the inserter configuration file to customize it. NOTE: We recommend only customizing the 'User' inserter."},
  {"ValidateBigBtn", u"Validate (check syntax) current document."},
  {"ValidateBtn", u"Validate (check syntax) current document."},
};

// Buttons and popup items that take the hint of their menu item: {copy, source}.
constexpr const char* kCopies[][2] = {
  {"EditorPopupReload", "FileReload"},
  {"EditorPopupSave", "FileSave"},
  {"EditorPopupClose", "FileClose"},
  {"EditorPopupSelectAll", "EditSelectAll"},
  {"TidyBtn", "ToolsTidyNoDialog"},
  {"SpellCheckSmallBtn", "ToolsSpellCheck"},
  {"SpellCheckBigBtn", "ToolsSpellCheck"},
  {"EditUndoBtn", "EditUndo"},
  {"EditRedoBtn", "EditRedo"},
  {"EditCutBtn", "EditCut"},
  {"EditCopyBtn", "EditCopy"},
  {"EditPasteBtn", "EditPaste"},
  {"SearchFindBtn", "SearchFind"},
  {"SearchReplaceBtn", "SearchReplace"},
  {"FileNewBtn", "FileNew"},
  {"FileOpenBtn", "FileOpen"},
  {"FileOpenFromTheWebBtn", "FileOpenFromTheWeb"},
  {"FileCloseBtn", "FileClose"},
  {"FileReloadBtn", "FileReload"},
  {"FileReloadAllBtn", "FileReloadAll"},
  {"FileSaveBtn", "FileSave"},
  {"FileSaveAllBtn", "FileSaveAll"},
  {"FilePrintBtn", "FilePrint"},
  {"HelpContentsBtn", "HelpContents"},
  {"FileCloseSmallBtn", "FileClose"},
  {"ViewExternalBtn", "ViewExternalViewer"},
  {"ViewLineNumbersBtn", "ViewLineNumbers"},
  {"OptionsWordWrapBtn", "OptionsWordWrap"},
  {"LineHighlightButton", "ViewLineHighlighting"},
  {"ViewSymbolsButton", "ViewSymbols"},
  {"ViewSplitViewBtn", "ViewSplitView"},
  {"ViewHorzSplitBtn", "ViewHorzSplit"},
  {"ViewFullScreenBtn", "ViewFullScreen"},
  {"FirstTabBtn", "ViewFirstDocument"},
  {"LastTabBtn", "ViewLastDocument"},
};

} // namespace

void TVLMQEForm::SetStartupHints()
{
  for (const Hint& h : kHints)
    if (QAction* a = action(h.item)) {
      a->setStatusTip(QString::fromUtf16(h.text));
      a->setToolTip(QString::fromUtf16(h.text));
    }
  for (const auto& copy : kCopies) {
    QAction* target = action(copy[0]);
    QAction* source = action(copy[1]);
    if (target && source && !source->statusTip().isEmpty()) {
      target->setStatusTip(source->statusTip());
      target->setToolTip(source->statusTip());
    }
  }
}
