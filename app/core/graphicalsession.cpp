// The graphical-session check.
#include "app/core/graphicalsession.h"

#include <cstring>
#include <string_view>

namespace {

bool isSet(const char* value) { return value && *value; }

// The platforms that open windows on a display server.
bool needsDisplay(std::string_view platform)
{
  const std::string_view name = platform.substr(0, platform.find(':'));
  return name.empty() || name == "xcb" || name.starts_with("wayland");
}

} // namespace

std::string missingGraphicalSession(int argc, const char* const* argv, const EnvironmentReader& environment)
{
  std::string_view platform;
  if (const char* chosen = environment("QT_QPA_PLATFORM"); isSet(chosen))
    platform = chosen;
  // The command line wins over the environment, as in Qt.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      platform = argv[i + 1];
  if (!needsDisplay(platform) || isSet(environment("DISPLAY")) || isSet(environment("WAYLAND_DISPLAY")))
    return {};
  return "velmora-lite: a graphical session is needed to run: neither DISPLAY nor WAYLAND_DISPLAY is set.";
}
