// The engine's own settings file: the persisted part of a configuration, written atomically.
#pragma once

#include <QString>

#include "engine/core/records.h"

namespace vlmengine {

// Reads the stored options into `config`; values that are missing or unusable keep what
// `config` holds. False when the file does not exist or cannot be read.
bool readEngineSettings(const QString& path, Configuration& config);

// Writes the persisted options (never the proxy password) to a temporary file in the same
// folder and renames it over `path`; mode 0600. False on any write error (the old file stays).
bool writeEngineSettings(const QString& path, const Configuration& config);

}  // namespace vlmengine
