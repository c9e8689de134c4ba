// Loading and saving every persisted setting through the one settings store, under the current
// user's "Software\Corvanel\Velmora Lite v6" (sections of the same names in portable mode).
// Value names and key paths are an external interface: they must not change.
#pragma once

#include <string>

class QWidget;

// Reads everything into the settings objects of the root object; a missing value is written back
// with its default where the settings table says so. False when any read or write-back failed.
bool LoadSettings();
// Where a setting of the interface key is kept, for messages that name a setting: the key and the
// file ("Software\Corvanel\Velmora Lite v6\Editor\Interface" in ".../user.reg", or the
// section of that key in the portable ini file).
std::u16string InterfaceSettingPlace();
// Writes everything back; the AND of all writes.
bool SaveSettings();
// Reads "Flags2V45" and "Flags5" before anything else, only when they are stored. Writes nothing.
void ReadEarlyInterfaceFlags();
// Sets the run flag "first run after installation" and switches large toolbar icons off.
bool MarkFirstRunAfterInstall();
// type 1 deletes the stored web user names and passwords, type 2 only the passwords. With
// flags 0x1 and type 1 the outcome is reported in a dialog owned by owner.
void DeleteStoredCredentials(QWidget* owner, int type, unsigned flags);
// Sets the inserters' configuration files that are not set to the data folder (flags 0x01);
// the other flags build or hide the inserter toolbars (AppHooks::updateInserterToolbars).
void UpdateInserters(unsigned flags);
