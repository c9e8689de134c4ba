// Text insertion into the focused view, Repeat Last (F4) and its one-time tip; the insertion
// itself is editing/insert's.
#include "mainwindow/form/vlmqeform.h"

#include "mainwindow/form/menutable.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "editing/insert/textinsert.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>

namespace {

// Flag for ShowUserMessage that shows the message as an error.
constexpr unsigned kMessageError = 0x1;      // ShowUserMessage
// Bit tested in GetState(1) by IsCurrentDocumentXHTML.
constexpr unsigned kXhtmlDocumentType = 0x1;  // fileinfoclass::GetState(1)

// Process-wide: the tip is offered at most once per run, until ForgetRepeatLastTipShown resets
// this flag.
bool repeatLastTipShown = false;

// A plain item row of the form's menus (no submenu, no toolbar button): F4 may trigger it.
bool isMenuItemRow(const TVLMQEForm& form, QObject* item)
{
  auto* action = qobject_cast<QAction*>(item);
  // Actions that open a submenu never count as rows F4 may trigger.
  if (!action || action->menu())
    return false;
  const QByteArray name = action->objectName().toLatin1();
  // The row is found by object name among Item and Check rows only (Hidden rows are excluded). The
  // form's action under that name must also be this very object, so another action with the same
  // object name is refused.
  for (const MenuRow& row : mainMenuRows())
    if ((row.kind == MenuRowKind::Item || row.kind == MenuRowKind::Check) && row.name && name == row.name)
      return form.action(row.name) == action;
  return false;
}

} // namespace

void ShowRepeatLastTip()
{
  if (repeatLastTipShown)
    return;
  // The flag is set before the settings check, so a missing settings object still stops later
  // attempts in this run.
  repeatLastTipShown = true;
  if (!prg || !prg->interfaceSettings)
    return;
  ShowOneTimeTip(nullptr,
                 u"Did you know? You can press F4 to repeat the last text insertion or text selection/sort command.",
                 &prg->interfaceSettings->TipFlags, 0, TIP_F4_REPEATS);
}

void ForgetRepeatLastTipShown()
{
  repeatLastTipShown = false;
}

bool TVLMQEForm::InsertUppercaseOption()
{
  return prg && prg->editorConfig && (prg->editorConfig->Flags40 & kEditorInsertUppercase);
}

void TVLMQEForm::InsertTextPair(std::u16string_view start, std::u16string_view end, unsigned flags,
                                const PerLineTexts* perLine)
{
  EditViewWidget* view = GetFocusedEditView();
  if (!view)
    return;
  // Only the ReadOnly result is reported; any other outcome stays silent here.
  if (::InsertTextPair(*view, start, end, flags, perLine, InsertUppercaseOption()) == InsertResult::ReadOnly)
    ShowUserMessage(u"Document is read only. Cannot insert text.", u"Velmora: Read Only", nullptr,
                    u"Can't insert text.", kMessageError);
}

void TVLMQEForm::InsertTagCommand(QObject* sender, std::u16string_view start, unsigned flags, std::u16string_view end)
{
  InsertTextPair(start, end, flags, nullptr);
  // The command is registered after the insertion is attempted, even when no view had the focus.
  RegisterRepeatLast(RepeatLastKind::MenuCommand, sender);
}

void TVLMQEForm::RegisterRepeatLast(RepeatLastKind kind, QObject* sender)
{
  if (!sender || kind == RepeatLastKind::None)
    return;
  // Registering the same item twice in a row is what offers the F4 tip.
  if (sender == RepeatLastCommand.item)
    ShowRepeatLastTip();
  RepeatLastCommand.kind = kind;
  RepeatLastCommand.item = sender;
}

void TVLMQEForm::TagsRepeatLastClick()
{
  if (RepeatLastCommand.kind == RepeatLastKind::None) {
    SetStatusText(u"The repeat last text insertion command is not currently available.", kStatusNotice | kStatusBeep);
    return;
  }
  // The remembered item was destroyed since: nothing to repeat.
  QObject* item = RepeatLastCommand.item;
  if (!item)
    return;
  // Using F4 clears TIP_F4_REPEATS from TipFlags.
  if (prg && prg->interfaceSettings)
    prg->interfaceSettings->TipFlags &= ~uint32_t(TIP_F4_REPEATS);
  // Inserter items go through the inserterItemClick hook, if one is set; other items are triggered
  // only when isMenuItemRow accepts them.
  if (RepeatLastCommand.kind == RepeatLastKind::InserterItem) {
    if (inserterItemClick)
      inserterItemClick(item);
  } else if (isMenuItemRow(*this, item)) {
    static_cast<QAction*>(item)->trigger();
  }
}

bool TVLMQEForm::IsCurrentDocumentXHTML(int mode)
{
  // Only mode 1 is checked against the document; any other mode returns false.
  if (mode != 1 || !Panes())
    return false;
  fileinfoclass* document = Panes()->tabs().GetCurrentDocument();
  return document && (document->GetState(1) & kXhtmlDocumentType);
}
