/*
 * Shows a modal dialog that picks the default tool for files dropped on the drag-and-drop window,
 * and whether to ask on each drop. The radio items come from a fixed table mapping item index to
 * tool id, and two helpers translate in both directions. FormShow copies the program's tool
 * settings into the form's working copy and sets the controls. The check box edits that copy as it
 * is clicked, and OK stores the chosen id and copies the working copy back. ShowDragDropToolDialog
 * picks the owner, builds the form, calls FormShow before the modal run, and exposes the form
 * through the global pointer only during that run.
 */
#include "app/tools/dragdroptoolform.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/ui/widgethelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

TDragDropToolForm* DragDropToolForm = nullptr;

namespace {

// One radio item: its caption with the '&' mnemonic, and the tool id stored in the settings.
struct ToolItem {
  const char16_t* caption;
  int32_t toolId;
};

// Quick Quote is the third item although its id is 11.
constexpr ToolItem kToolItems[] = {
  {u"Quick &Lowercase", 1},
  {u"Quick &Uppercase", 2},
  {u"Quick &Quote", 11},
  {u"Quick &Strip HTML Tags", 3},
  {u"&Template", 4},
  {u"&Convert File Format", 5},
  {u"HTML Ti&dy (with dialog)", 12},
  {u"HTML Tidy (&no dialog)", 13},
};
constexpr int kToolItemCount = static_cast<int>(std::size(kToolItems));

// Only these four fields are transferred, so any other toolsclass member of the target keeps its
// value.
void copyTools(toolsclass& to, const toolsclass& from)
{
  to.toolId = from.toolId;
  to.flags = from.flags;
  to.lastToolFile.setString(from.lastToolFile.getBuffer());
  to.lastValidatedFile.setString(from.lastValidatedFile.getBuffer());
}

} // namespace

// Linear search in table order. For example, id 11 gives item 2 and id 6 gives -1.
int dragDropToolItemOfId(int32_t toolId)
{
  for (int i = 0; i < kToolItemCount; ++i)
    if (kToolItems[i].toolId == toolId)
      return i;
  return -1;
}

int32_t dragDropToolIdOfItem(int item)
{
  // Out-of-range indexes map to -1, including the -1 that checkedId returns when no button is
  // checked.
  return item >= 0 && item < kToolItemCount ? kToolItems[item].toolId : -1;
}

TDragDropToolForm::TDragDropToolForm(QWidget* owner) : QDialog(owner)
{
  setWindowTitle(QStringLiteral("Drag and Drop Default Tool Select"));
  auto* layout = new QVBoxLayout(this);
  ToolSelectRadioGroup = new QGroupBox(QStringLiteral("Default Tool for Drag and Drop"), this);
  ToolSelectButtons = new QButtonGroup(this);
  auto* radios = new QVBoxLayout(ToolSelectRadioGroup);
  for (int i = 0; i < kToolItemCount; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf16(kToolItems[i].caption), ToolSelectRadioGroup);
    // The button id equals the table index, which is what dragDropToolIdOfItem expects back from
    // checkedId.
    ToolSelectButtons->addButton(radio, i);
    radios->addWidget(radio);
  }
  layout->addWidget(ToolSelectRadioGroup);
  auto* other = new QGroupBox(QStringLiteral("Other"), this);
  auto* otherLayout = new QVBoxLayout(other);
  ShowDragDropToolDialogCheckBox =
      new QCheckBox(QStringLiteral("S&how this when files are dropped for tool processing"), other);
  otherLayout->addWidget(ShowDragDropToolDialogCheckBox);
  layout->addWidget(other);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  // clicked fires only on user action, not on setChecked in FormShow, so the working copy changes
  // only when the user clicks.
  connect(ShowDragDropToolDialogCheckBox, &QCheckBox::clicked, this,
          [this] { ShowDragDropToolDialogCheckBoxClick(); });
  // OKBtnClick runs before accept, so the settings are committed before runModal returns Accepted.
  // Cancel goes through rejected and commits nothing.
  connect(ok, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A HelpRole button neither accepts nor rejects, so the dialog stays open while help is shown.
  connect(help, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  SetVistaFonts(this);
}

TDragDropToolForm::~TDragDropToolForm() = default;

void TDragDropToolForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Centred on the owner window; the application's dialogs are placed by the window manager.
  if (QWidget* owner = parentWidget())
    move(owner->window()->frameGeometry().center() - rect().center());
}

void TDragDropToolForm::FormShow()
{
  // Without program settings, the working copy keeps its previous contents.
  if (prg && prg->toolSettings)
    copyTools(tools_, *prg->toolSettings);
  ShowDragDropToolDialogCheckBox->setChecked(tools_.flags & kToolsAskOnDrop);
  // An id without item leaves the radio group as it is.
  if (const int item = dragDropToolItemOfId(tools_.toolId); item >= 0)
    ToolSelectButtons->button(item)->setChecked(true);
}

void TDragDropToolForm::ShowDragDropToolDialogCheckBoxClick()
{
  // Sets or clears only this bit; other bits of flags are kept.
  if (ShowDragDropToolDialogCheckBox->isChecked())
    tools_.flags |= kToolsAskOnDrop;
  else
    tools_.flags &= ~kToolsAskOnDrop;
}

void TDragDropToolForm::OKBtnClick()
{
  // Without a selected item the stored id stays: storing -1 would make every later drop fail.
  if (const int32_t id = dragDropToolIdOfItem(ToolSelectButtons->checkedId()); id >= 0)
    tools_.toolId = id;
  // Copies the whole working copy back, including the check-box bit edited earlier.
  if (prg && prg->toolSettings)
    copyTools(*prg->toolSettings, tools_);
}

void TDragDropToolForm::HelpBtnClick()
{
  if (appHooks().displayHelpTopic)
    appHooks().displayHelpTopic(this, u"draganddrop_defaulttool_dialog.htm");
}

int ShowDragDropToolDialog(QObject* sender, int unused, unsigned flags)
{
  (void)sender;
  (void)unused;
  QWidget* owner = nullptr;
  // The owner is none with kToolDialogNoOwner. Otherwise it is the drop window when asked for and
  // available, falling back to the main form.
  if (!(flags & kToolDialogNoOwner)) {
    if ((flags & kToolDialogDropOwner) && appHooks().dragDropWindow)
      owner = appHooks().dragDropWindow();
    if (!owner && appHooks().mainForm)
      owner = appHooks().mainForm();
  }
  volatileclass* state = prg ? prg->runState : nullptr;
  // dialogOwnerWindow is set only while the form is being constructed, then cleared whether or not
  // construction succeeded.
  if (state)
    state->dialogOwnerWindow = owner;
  std::unique_ptr<TDragDropToolForm> dialog;
  try {
    // A bad_alloc leaves dialog empty, which is returned below as -1.
    dialog = std::make_unique<TDragDropToolForm>(owner);
  } catch (const std::bad_alloc&) {
  }
  if (state)
    state->dialogOwnerWindow = nullptr;
  if (!dialog)
    return -1;
  // Set only for the modal run; the unique_ptr deletes the form when the function returns.
  DragDropToolForm = dialog.get();
  dialog->FormShow();
  // Any result other than Accepted, closing the window included, counts as Cancel.
  const int result = dialogSeam().runModal(*dialog) == QDialog::Accepted ? 1 : 2;
  DragDropToolForm = nullptr;
  return result;
}
