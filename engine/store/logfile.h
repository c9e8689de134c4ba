// The validation log: one line per job while logging is on.
#pragma once

#include <QString>

namespace vlmengine {

// Appends `line` and a line feed to the log at `path`, creating it (mode 0600) and its folder.
// False, with the system's reason in *error, when the line did not all reach the file.
bool appendLogLine(const QString& path, const QString& line, QString* error = nullptr);

}  // namespace vlmengine
