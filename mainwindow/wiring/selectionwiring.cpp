// The editor popup's Selection submenu: every command on selected text with its hint, and the
// Edit menu's Selection submenu showing the same items while the view has a selection.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"

#include "editing/selection/selectiontransforms.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QMenu>

namespace {

using T = SelectionTransform;

// One row per command that runs a selection transform: the command name is looked up as the form's
// action when the command runs, and kind and registers go to RunSelectionTransform unchanged.
struct TransformItem {
  const char* item;
  SelectionTransform kind;
  bool registers;  // remembered for Repeat Last (with a selection)
};

// The three character-reference and entity conversions at the end pass registers as false; every
// other row passes true.
constexpr TransformItem kTransformItems[] = {
  {"EditorPopupCapitalize", T::Capitalize, true},
  {"EditorPopupLowercase", T::Lowercase, true},
  {"EditorPopupUppercase", T::Uppercase, true},
  {"EditorPopupInvertCase", T::InvertCase, true},
  {"EditorPopupRemoveAllBlankLines", T::RemoveAllBlankLines, true},
  {"EditorPopupRemoveEveryOtherLineBreak", T::RemoveDoubleLineBreaks, true},
  {"EditorPopupRemoveDuplicateLines", T::RemoveDuplicateLines, true},
  {"EditorPopupRemoveExtraBlankLines", T::RemoveExtraBlankLines, true},
  {"EditorPopupRemoveLineBreaks", T::JoinLines, true},
  {"EditorPopupRemoveTags", T::RemoveTags, true},
  {"EditorPopupWhitespaceChars", T::RemoveWhitespace, true},
  {"ConvertToReferences", T::ToReferences, false},
  {"EditorPopupConvertToEntities", T::ToEntities, false},
  {"EditorPopupChangeReferencesToChars", T::ReferencesToChars, false},
};

// The flags go to SortSelectedLines as they stand.
struct SortItem {
  const char* item;
  unsigned flags;
};

// The four rows cover each combination of kSortCaseSensitive and kSortDescending, 0 being neither.
constexpr SortItem kSortItems[] = {
  {"EditPopupSortLinesCaseAscending", kSortCaseSensitive},
  {"EditPopupSortLinesCaseDescending", kSortCaseSensitive | kSortDescending},
  {"EditPopupSortLinesNoCaseAscending", 0},
  {"EditPopupSortLinesNoCaseDescending", kSortDescending},
};

// The element is the bare name, passed to EncloseSelectedLines with kEncloseEachLine.
struct EncloseItem {
  const char* item;
  const char16_t* element;
};

constexpr EncloseItem kEncloseItems[] = {
  {"EditorPopupEncloseInLI", u"li"},
  {"EditorPopupEncloseInP", u"p"},
};

// A hint is keyed by command name; its text becomes both the status tip and the tooltip of the
// action of that name.
struct Hint {
  const char* item;
  const char16_t* text;
};

// Besides the table-driven commands, this covers the items attached one by one below, and
// EditPopupSortLines, which gets no command here. A name the form has no action for is skipped.
constexpr Hint kHints[] = {
  {"EditorPopupCapitalize", u"Capitalize first letter and lower other letters of each selected word."},
  {"EditorPopupLowercase", u"Convert selected uppercase characters to lowercase."},
  {"EditorPopupUppercase", u"Convert selected lowercase characters to uppercase."},
  {"EditorPopupInvertCase", u"Invert the case of the selected uppercase and lowercase characters."},
  {"EditorPopupEncloseInLI", u"Enclose each selected line in <li>...</li>."},
  {"EditorPopupEncloseInP", u"Enclose each selected line in <p>...</p>."},
  {"EditorPopupEncloseInCustomElement", u"Enclose each selected line in a custom element's start and end tags."},
  {"EditorPopupRemoveAllBlankLines", u"Remove all blank lines from the selected text."},
  {"EditorPopupRemoveEveryOtherLineBreak", u"Remove double line breaks (change to single line breaks)."},
  {"EditorPopupRemoveDuplicateLines", u"Removes all duplicate lines (case sensitive). Empty lines are all preserved."},
  {"EditorPopupRemoveExtraBlankLines", u"Combine multiple adjacent blank lines into a single blank line."},
  {"EditorPopupRemoveLineBreaks", u"Join lines by removing line breaks and replacing them with spaces."},
  {"EditorPopupRemoveTags", u"Remove tags from the selected text."},
  {"EditorPopupWhitespaceAtLineEnds", u"Remove whitespace (tabs and spaces) from the end of each selected line."},
  {"EditorPopupWhitespaceChars", u"Remove all whitespace characters in the selected text."},
  {"EditPopupSortLines", u"Sort the selected lines."},
  {"EditPopupSortLinesCaseAscending", u"Sort the selected lines."},
  {"EditPopupSortLinesCaseDescending", u"Sort the selected lines."},
  {"EditPopupSortLinesNoCaseAscending", u"Sort the selected lines."},
  {"EditPopupSortLinesNoCaseDescending", u"Sort the selected lines."},
  {"ConvertToReferences", u"Change all selected characters to character references."},
  {"EditorPopupConvertToEntities", u"Change <, >, and & characters to entities. Good for displaying HTML or XHTML."},
  {"EditorPopupChangeReferencesToChars", u"Convert character references to the characters they represent."},
  {"EditorPopupEndInBR", u"End each selected line in <br> or <br />."},
  {"EditorPopupHelp", u"Help with the selected text options."},
};

// The view the Edit menu's commands act on: the focused edit view, else the current one.
EditViewWidget* editMenuView(TVLMQEForm& form)
{
  // Null only when there is neither a focused nor a current edit view.
  EditViewWidget* view = form.GetFocusedEditView();
  return view ? view : form.CurrentEditView;
}

void attachSelectionCommands(TVLMQEForm& form)
{
  // Each lambda copies its row and looks the action up again every time it runs, not once at
  // attach time.
  for (const TransformItem& row : kTransformItems)
    form.AttachCommand(row.item, [&form, row] { form.RunSelectionTransform(form.action(row.item), row.kind, row.registers); });
  // Sorting always registers for Repeat Last, before the sort, and acts on CurrentEditView rather
  // than the focused view editMenuView would pick.
  for (const SortItem& row : kSortItems)
    form.AttachCommand(row.item, [&form, row] {
      form.RegisterRepeatLast(RepeatLastKind::MenuCommand, form.action(row.item));
      form.SortSelectedLines(form.CurrentEditView, row.flags);
    });
  // Registers for Repeat Last first, then encloses each selected line.
  for (const EncloseItem& row : kEncloseItems)
    form.AttachCommand(row.item, [&form, row] {
      form.RegisterRepeatLast(RepeatLastKind::MenuCommand, form.action(row.item));
      form.EncloseSelectedLines(row.element, kEncloseEachLine);
    });
  form.AttachCommand("EditorPopupEncloseInCustomElement", [&form] { form.EditorPopupEncloseInCustomElementClick(); });
  form.AttachCommand("EditorPopupWhitespaceAtLineEnds", [&form] { form.EditorPopupWhitespaceAtLineEndsClick(); });
  // Reuses EncloseSelectedLines with kEndEachLine instead of kEncloseEachLine, and registers
  // nothing for Repeat Last here.
  form.AttachCommand("EditorPopupEndInBR", [&form] { form.EncloseSelectedLines(u"br", kEndEachLine); });
  form.AttachCommand("EditorPopupHelp", [&form] { form.EditorPopupHelpClick(); });
  // The hint text is UTF-16, converted once per action here.
  for (const Hint& hint : kHints)
    if (QAction* item = form.action(hint.item)) {
      item->setStatusTip(QString::fromUtf16(hint.text));
      item->setToolTip(QString::fromUtf16(hint.text));
    }

  // Edit > Selection: enabled with a selection, and then the popup's Selection items, the same
  // actions, so both places run the same commands.
  QMenu* edit = form.menu("Edit1");
  QMenu* mirror = form.menu("EditSelection");
  QMenu* popup = form.menu("EditorPopupSelection");
  // If any of the three menus is missing, only the Edit-menu mirroring is skipped; the commands
  // and hints above are already in place.
  if (!edit || !mirror || !popup)
    return;
  // Checked each time the Edit menu opens. With no view the item is disabled; otherwise it follows
  // whether that view has a selection.
  QObject::connect(edit, &QMenu::aboutToShow, &form, [&form] {
    EditViewWidget* view = editMenuView(form);
    form.SetCommandEnabled("EditSelection", view && view->hasSelection());
  });
  // Rebuilt each time the submenu opens. The current items are removed, which does not delete the
  // QAction objects, then the popup's items are added. Both menus then hold the same actions, so
  // the same commands run from either, and enabling one enables it in both.
  QObject::connect(mirror, &QMenu::aboutToShow, mirror, [mirror, popup] {
    for (QAction* shown : mirror->actions())
      mirror->removeAction(shown);
    mirror->addActions(popup->actions());
  });
}

} // namespace

void installSelectionWiring(MainFormHooks& form, AppHooks&)
{
  // Earlier handlers run first, then the selection commands, hints and Edit-menu mirroring are
  // attached.
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    attachSelectionCommands(f);
  };
}
