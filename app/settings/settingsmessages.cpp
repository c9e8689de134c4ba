// The settings store's error boxes as task dialogs.
#include "app/settings/settingsmessages.h"

#include "app/dialogs/dialoghost.h"
#include "app/dialogs/taskdialog.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/utf8text.h"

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

void SaveSettingsLeftAtExit()
{
  const std::vector<std::string> reasons = vlm::saveStoreChangesAtExit();
  if (reasons.empty())
    return;
  std::u16string text = u"The settings could not be saved.\n";
  for (const std::string& reason : reasons)
    text += u"\n" + vlm::fromUtf8(reason);
  text += u"\n\nThe settings changed since they were last saved are lost.";
  vlm::showErrorBox(text, u"Error - Settings Not Saved");
}
