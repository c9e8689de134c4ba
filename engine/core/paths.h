// Where the engine finds its shipped data and keeps its own files.
#pragma once

#include <QString>

namespace vlmengine {

QString libraryFolder();   // the folder this library was loaded from
QString dataFolder();      // shipped data: beside the library, else the installed data folder
QString helpFolder();      // dataFolder()/help
QString defaultConfigurationPath();
// The engine's own files: in the folder the editor names (kUserFolderVariable) when it does,
// else in the user's configuration and data folders.
QString settingsPath();    // $XDG_CONFIG_HOME/velmora-lite/vlmvalidatorlite.conf
QString defaultLogPath();  // $XDG_DATA_HOME/velmora-lite/validation.log
// The instance finder's folder: $XDG_RUNTIME_DIR/velmora-lite, else /run/user/<uid>/velmora-lite
// when that session folder is the user's own (mode 0700), else the user's cache folder's
// velmora-lite/run, else /tmp/velmora-lite-<uid>. A choice longer than 64 bytes (too long for a
// socket address) becomes /tmp/velmora-lite-<uid>/<first 16 hex digits of its SHA-256>.
QString runtimeFolder();

// Creates `folder` (and parents; the shared /tmp folder above a short one with mode 0700) when
// missing and gives it mode 0700 when we own it; false when it cannot be made private.
bool makePrivateFolder(const QString& folder);

}  // namespace vlmengine
