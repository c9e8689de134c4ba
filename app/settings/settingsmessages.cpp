// The settings store's error boxes as task dialogs.
#include "app/settings/settingsmessages.h"

#include "app/dialogs/dialoghost.h"
#include "app/dialogs/taskdialog.h"

namespace {
constexpr unsigned kErrorBox = 0x10010; // OK button, error icon
}

SettingsMessageHost::SettingsMessageHost() : previous_(vlm::errorBoxHost())
{
  vlm::setErrorBoxHost(this);
}

SettingsMessageHost::~SettingsMessageHost()
{
  vlm::setErrorBoxHost(previous_);
}

void SettingsMessageHost::showErrorBox(const std::u16string& text, const std::u16string& caption)
{
  ShowTaskDialog(dialogLayerHost().mainForm(), text.c_str(), caption.c_str(), kErrorBox, nullptr, nullptr);
}
