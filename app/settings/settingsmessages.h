// Shows the settings store's own failures (a settings file that cannot be read or written, damage
// kept aside) as error task dialogs owned by the main window, for as long as it lives; boxes raised
// before it was made are shown when it is.
#pragma once

#include "foundation/ui/errorboxhost.h"

class SettingsMessageHost : public vlm::ErrorBoxHost {
public:
  SettingsMessageHost();
  ~SettingsMessageHost() override;
  SettingsMessageHost(const SettingsMessageHost&) = delete;
  SettingsMessageHost& operator=(const SettingsMessageHost&) = delete;
  void showErrorBox(const std::u16string& text, const std::u16string& caption) override;

private:
  vlm::ErrorBoxHost* previous_;
};

// The last try at the program's end to write the settings changes kept in memory (a settings
// file stayed locked while they were made). Those that still cannot be written are not kept
// quietly: the user is told that the settings could not be saved, and why.
void SaveSettingsLeftAtExit();
