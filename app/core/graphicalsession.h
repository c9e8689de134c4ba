// Whether a graphical session is there for the program's windows, checked before Qt starts
// (Qt's platform plugin would otherwise abort the process without a display).
#pragma once

#include <functional>
#include <string>

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// Empty when the program can open its windows: DISPLAY or WAYLAND_DISPLAY is set, or a platform
// that needs neither (offscreen, minimal, ...) was chosen with QT_QPA_PLATFORM or "-platform".
// Otherwise the one line that tells the user why not.
std::string missingGraphicalSession(int argc, const char* const* argv, const EnvironmentReader& environment);
