// The engine's own settings file: the persisted part of a configuration, written atomically.
#pragma once

#include <QString>
#include <string>

#include "engine/core/records.h"

namespace vlmengine {

// Reads the stored options into `config`; values that are missing or unusable keep what
// `config` holds. False when the file does not exist or cannot be read.
bool readEngineSettings(const QString& path, Configuration& config);

// Writes the persisted options (never the proxy password) to a temporary file in the same
// folder and renames it over `path`; mode 0600. False on any write error (the old file stays).
bool writeEngineSettings(const QString& path, const Configuration& config);

// Replaces the file at `path` (native name) with `bytes`: a temporary file in the same folder,
// every write, the sync and the close checked, then the rename. On any failure the temporary
// file is removed, the old file is left as it was, and the answer is false.
bool writeFileReplacing(const std::string& path, const std::string& bytes);

}  // namespace vlmengine
