// The configuration file VLMHTMLConfiguration loads: name, version and checker options.
#pragma once

#include <QString>

#include "engine/core/records.h"

namespace vlmengine {

// Loads `path` into `config` (7000 path, 7001 version, 7004 name, checker options). The file is
// UTF-8 "key=value" lines; '#' starts a comment. Keys: "name", "version" (required) and
// "checker.<libtidy option>" for the options the HTML check accepts; other keys are ignored.
// False (config unchanged) when the file cannot be read or has no version.
bool loadConfigurationFile(const QString& path, Configuration& config);

}  // namespace vlmengine
