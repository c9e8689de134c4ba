// The hints that menu items and toolbar buttons get when start-up finishes.
#include "mainwindow/form/vlmqeform.h"

#include <QAction>

namespace {

// Links an action's object name to its hint text. Both are pointers to literals, so the tables can
// be constexpr and need no construction at start-up.
struct Hint {
  // Looked up with action() when the hints are set. A name with no matching action is skipped
  // without notice, so the table may list items that a given layout leaves out.
  const char* item;
  // This one text becomes both the status tip and the tooltip of the item.
  const char16_t* text;
};

// Items with a text of their own: every named item of the Tags menu, the inserter commands
// and the Validate buttons, then the menu items whose hints the buttons below copy.
constexpr Hint kHints[] = {
  {"TagsStartTag", u"Start tag."},
  {"TagsEndTag", u"Close/end tag."},
  {"TagsBold", u"Render as bold text style."},
  {"TagsItalic", u"Render as italic text style."},
  {"TagsUnderline", u"Deprecated in HTML 4.01. Render as underlined text style."},
  {"TagsA", u"Anchor: a link to another document or a named place in a document."},
  {"TagsBlockquote", u"Long quotation, shown as an indented block."},
  {"TagsBreak", u"Forcibly break (end) the current line of text."},
  {"TagsBreakAndNewline", u"Forcibly break (end) the current line of text."},
  {"TagsCenter", u"Deprecated in HTML 4.01. Center text."},
  {"TagsComment", u"Comment. Browsers do not show its text."},
  {"TagsHorizontalRule", u"Horizontal rule (a line across the page)."},
  {"TagsParagraph", u"Paragraph."},
  {"TagsFormsFORM", u"Use to contain an interactive form. HTML 4.01 requires \"action\" attribute."},
  {"TagsFormsINPUT", u"Form control: text box, check box, radio button, button, and others."},
  {"TagsFormsOPTION", u"One choice of a \"select\" list."},
  {"TagsFormsSELECT", u"List of choices (a list box or drop-down list)."},
  {"TagsFormsTEXTAREA", u"Multi-line text box."},
  {"TagsFramesFRAMESET", u"Divides the window into frames."},
  {"TagsFramesFRAME", u"One frame of a frameset."},
  {"TagsFramesIFRAME", u"Inline frame: another document shown inside this one."},
  {"TagsFramesNOFRAMES", u"Content for browsers that do not show frames."},
  {"TagsHeadingsH1", u"Heading 1. Most important heading (largest heading font)."},
  {"TagsHeadingsH2", u"Heading 2."},
  {"TagsHeadingsH3", u"Heading 3."},
  {"TagsHeadingsH4", u"Heading 4."},
  {"TagsHeadingsH5", u"Heading 5."},
  {"TagsHeadingsH6", u"Heading 6. Least important heading (smallest heading font)."},
  {"TagsListsOL", u"Ordered (numbered) list."},
  {"TagsListsUL", u"Unordered (bulleted) list."},
  {"TagsListsLI", u"List item."},
  {"TagsListsDD", u"Definition description of a definition list."},
  {"TagsListsDT", u"Definition term of a definition list."},
  {"TagsListsMENU", u"Deprecated in HTML 4.01. Consider using a &quot;ul&quot; list instead."},
  {"TagsMediaAPPLET", u"Deprecated in HTML 4.01. Java applet; consider using \"object\" instead."},
  {"TagsMediaBGSOUND", u"Background sound. Not part of HTML 4.01."},
  {"TagsMediaEMBED", u"Embedded plug-in content. Not part of HTML 4.01; consider using \"object\" instead."},
  {"TagsMediaIMG", u"Image. HTML 4.01 requires \"src\" and \"alt\" attributes."},
  {"TagsMediaOBJECT", u"Embedded object: an image, plug-in content, or another document."},
  {"TagsMetaAuthor", u"Meta tag naming the author of the document."},
  {"TagsMetaCopyright", u"Meta tag with the copyright notice of the document."},
  {"TagsMetaCSS1", u"Meta tag declaring CSS (text/css) as the style sheet language of the document."},
  {"TagsMetaCSS2", u"Meta tag declaring text/css2 as the style sheet language of the document."},
  {"TagsMetaDescription", u"Meta tag with a short description of the document (search engines may show it)."},
  {"TagsMetaKeywords", u"Meta tag with keywords for search engines."},
  {"TagsMetaRSACiRating", u"Meta tag with the document's RSACi content rating (PICS label)."},
  {"TagsTablesTABLE", u"Table."},
  {"TagsTablesTR", u"Table row."},
  {"TagsTablesTH", u"Table header cell."},
  {"TagsTablesTD", u"Table data cell."},
  {"TagsTablesCAPTION", u"Table caption."},
  {"TagsTablesTHEAD", u"Table head: the header rows of a table."},
  {"TagsTablesTBODY", u"Table body: the rows of a table between its head and foot."},
  {"TagsTablesTFOOT", u"Table foot: the footer rows of a table."},
  {"TagsTextACRONYM", u"Acronym. Use the \"title\" attribute for its expansion."},
  {"TagsTextBIG", u"Render text in a larger font."},
  {"TagsTextBLINK", u"Blinking text. Not part of HTML 4.01."},
  {"TagsTextCITE", u"Citation: a reference to another source."},
  {"TagsTextCODE", u"Computer code fragment."},
  {"TagsTextDEL", u"Deleted text."},
  {"TagsTextDFN", u"Defining instance of a term."},
  {"TagsTextEM", u"Emphasis."},
  {"TagsTextINS", u"Inserted text."},
  {"TagsTextKBD", u"Text to be entered by the user."},
  {"TagsTextQ", u"Short inline quotation."},
  {"TagsTextS", u"Deprecated in HTML 4.01. Strike-through text style."},
  {"TagsTextSAMP", u"Sample output from programs or scripts."},
  {"TagsTextSMALL", u"Render text in a smaller font."},
  {"TagsTextSTRIKE", u"Deprecated in HTML 4.01. Strike-through text style."},
  {"TagsTextSTRONG", u"Stronger emphasis."},
  {"TagsTextSUB", u"Subscript."},
  {"TagsTextTT", u"Render as teletype or monospaced text."},
  {"TagsTextVAR", u"Variable or program argument."},
  {"TagsTextSUP", u"Superscript."},
  {"TagsTextFONT", u"Deprecated in HTML 4.01. Font; consider using style sheets instead."},
  {"OptionsTagInserterEdit",
   u"Edit the inserter configuration file to customize it. NOTE: We recommend only customizing the 'User' inserter."},
  {"OptionsTagInserterReload", u"Reload the inserter configuration files."},
  {"ValidateBigBtn", u"Validate (check syntax) current document."},
  {"ValidateBtn", u"Validate (check syntax) current document."},
  // The menu items the buttons copy.
  {"FileNew", u"Create a new document."},
  {"FileOpen", u"Open one or more documents."},
  {"FileOpenFromTheWeb", u"Open a document from the web."},
  {"FileClose", u"Close the current document."},
  {"FileReload", u"Reload the current document from disk."},
  {"FileReloadAll", u"Reload every open document from disk."},
  {"FileSave", u"Save the current document."},
  {"FileSaveAll", u"Save every modified document."},
  {"FilePrint", u"Print the current document."},
  {"EditUndo", u"Undo the last change."},
  {"EditRedo", u"Redo the last change undone."},
  {"EditCut", u"Cut the selection to the clipboard."},
  {"EditCopy", u"Copy the selection to the clipboard."},
  {"EditPaste", u"Paste the clipboard's text."},
  {"EditSelectAll", u"Select all text of the current document."},
  {"SearchFind", u"Find text in current document. (Ctrl+F)"},
  {"SearchFindAgain", u"Find/replace next in current document. (F3)"},
  {"SearchReplace", u"Replace text in current document. (Ctrl+R)"},
  {"SearchReplaceAllOpen", u"Replace text in all open documents."},
  {"SearchDisplayContinueMessage", u"Display 'continue to next document' message when replacing in all open documents."},
  {"ViewLastReplaceAllOpenResults", u"View the results of the last replace in all open documents operation."},
  {"EditorPopupOpenFile", u"Open selected filename in editor."},
  {"ToolsTidy", u"Pretty print or fix the current document, with the options dialog."},
  {"ToolsTidyNoDialog", u"Pretty print or fix the current document with the last options."},
  {"ToolsSpellCheck", u"Check the spelling of the current document. (F7)"},
  {"ToolsSpellCheckAll", u"Spell check all open documents. (Shift+F7)"},
  {"OptionsSpellChecker", u"Change or view the spell checker options."},
  {"OptionsLiveSpell", u"Toggle live spell checking."},
  {"EditorPopupSpellCheck", u"Spell check selected text."},
  {"ToolsLowercase", u"Change tag names, attributes, and attribute values to lowercase. May not work properly with "
                     u"documents containing scripts! (Ctrl+F6)"},
  {"ToolsUppercase", u"Change tag names, attributes, and attribute values to uppercase. May not work properly with "
                     u"documents containing scripts!"},
  {"ToolsStrip", u"Removes tags and their attributes from the current document. (Ctrl+F8)"},
  {"ToolsTemplate", u"Process the current document with the template tool. (Ctrl+F7)"},
  {"ToolsQuote", u"Encloses attribute values in quotation marks. May not work properly with documents containing "
                 u"scripts! (Ctrl+F10)"},
  {"ToolsConvert", u"Change the text file format of a text file to DOS, Mac, or Unix, depending on the options. "
                   u"(Ctrl+F9)"},
  {"ToolsToolsOptions", u"Change or view the options for tools such as the template and convert file format tools."},
  {"HelpContents", u"Show the help contents."},
  {"ViewExternalViewer", u"View the current document in the external viewer (browser)."},
  {"ViewLineNumbers", u"Show or hide line numbers."},
  {"OptionsWordWrap", u"Switch word wrap on or off."},
  {"ViewLineHighlighting", u"Switch the colouring of lines with validator messages on or off."},
  {"ViewSymbols", u"Show or hide special symbols (spaces, tabs, line ends)."},
  {"ViewSplitView", u"Show or hide the second editor pane."},
  {"ViewHorzSplit", u"Split the editor panes horizontally or vertically."},
  {"ViewFullScreen", u"Switch full screen mode on or off."},
  {"ViewFirstDocument", u"Go to the first document."},
  {"ViewLastDocument", u"Go to the last document."},
};

// Buttons and popup items that take the hint of their menu item: {copy, source}.
constexpr const char* kCopies[][2] = {
  {"EditorPopupReload", "FileReload"},
  {"EditorPopupSave", "FileSave"},
  {"EditorPopupClose", "FileClose"},
  {"EditorPopupSelectAll", "EditSelectAll"},
  {"TidyBtn", "ToolsTidy"},
  {"TidyWithDialogBtn", "ToolsTidy"},
  {"TidyNoDialogBtn", "ToolsTidyNoDialog"},
  {"SpellCheckBigBtn", "ToolsSpellCheck"},
  {"SpellCheckBtnItem", "ToolsSpellCheck"},
  {"SpellCheckSmallBtn", "ToolsSpellCheck"},
  {"SpellCheckAllBtnItem", "ToolsSpellCheckAll"},
  {"SpellingOptions", "OptionsSpellChecker"},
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

// FinishStartup calls this once start-up is over, after the tab controls are updated and before
// dynamic help starts. The own-text table is applied first and the copies second.
void TVLMQEForm::SetStartupHints()
{
  // Each entry of kHints is written in table order. If a name appeared twice, the later entry's
  // text would win.
  for (const Hint& h : kHints)
    if (QAction* a = action(h.item)) {
      // The status tip and the tooltip get the same text, so hovering shows what the status line
      // shows.
      a->setStatusTip(QString::fromUtf16(h.text));
      a->setToolTip(QString::fromUtf16(h.text));
    }
  // This pass must come after the first: each copy reads the source's status tip as the first pass
  // left it. For example, TidyBtn and TidyWithDialogBtn both end up with ToolsTidy's "Pretty print
  // or fix the current document, with the options dialog.", and EditorPopupSelectAll gets
  // EditSelectAll's text.
  for (const auto& copy : kCopies) {
    // The item that receives the hint, the first name of the pair.
    QAction* target = action(copy[0]);
    // The menu item whose hint is copied, the second name of the pair.
    QAction* source = action(copy[1]);
    // Both items must exist; if either is missing, the target keeps whatever tips it already had.
    if (target && source) {
      // Whatever status tip the source holds at this point is copied, including an empty one or
      // one set before this call.
      target->setStatusTip(source->statusTip());
      // The tooltip is also taken from the source's status tip, not its tooltip, so the copy's two
      // tips always match each other.
      target->setToolTip(source->statusTip());
    }
  }
}
