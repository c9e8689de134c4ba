// The dialog layer's host over the root object. Without a root object it answers with the
// defaults of a fresh run.
#include "app/core/coredialoghost.h"
#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"

namespace {
// Both helpers go through the global prg, and runState is null once the main form's destructor has
// deleted it. Every accessor below therefore falls back to a default.
interfaceclass* ui() { return prg ? prg->interfaceSettings : nullptr; }
volatileclass* run() { return prg ? prg->runState : nullptr; }
} // namespace

bool CoreDialogLayerHost::startupFinished() const { return run() && run()->startupFinished; }
bool CoreDialogLayerHost::quietStart() const { return run() && (run()->runFlags & kRunQuietStart); }
QWidget* CoreDialogLayerHost::mainForm() const { return appHooks().mainForm ? appHooks().mainForm() : nullptr; }
// The defaults are those of a fresh run: tip flags 0, tip index -1, an empty form position and
// Flags5 0.
uint32_t CoreDialogLayerHost::tipFlags() const { return ui() ? ui()->TipFlags : 0; }
// Without interface settings, the new value is dropped without notice.
void CoreDialogLayerHost::setTipFlags(uint32_t flags)
{
  if (ui())
    ui()->TipFlags = flags;
}
int32_t CoreDialogLayerHost::tipCurrentIndex() const { return ui() ? ui()->TipCurrentIndex : -1; }
void CoreDialogLayerHost::setTipCurrentIndex(int32_t index)
{
  if (ui())
    ui()->TipCurrentIndex = index;
}
StrStoreW CoreDialogLayerHost::tipFormPosition() const { return ui() ? ui()->TipFormPosition : StrStoreW(); }
void CoreDialogLayerHost::setTipFormPosition(const StrStoreW& placement)
{
  if (ui())
    ui()->TipFormPosition.setString(placement);
}
uint32_t CoreDialogLayerHost::flags5() const { return ui() ? ui()->Flags5 : 0; }
void CoreDialogLayerHost::setStatusText(const std::u16string& text, int kind)
{
  if (appHooks().setStatusText)
    appHooks().setStatusText(text.c_str(), kind);
}
bool CoreDialogLayerHost::displayHelpAddress(const std::u16string& url)
{
  // Returns false when the hook is not set, which is the same answer as "engine not loaded". The
  // caller then opens the address through the desktop.
  return appHooks().displayHelpAddress && appHooks().displayHelpAddress(url);
}
QRect CoreDialogLayerHost::caretLineOnScreen() const
{
  // An empty rectangle when the hook is not set, read the same as "no caret line to be seen".
  return appHooks().caretLineOnScreen ? appHooks().caretLineOnScreen() : QRect();
}
