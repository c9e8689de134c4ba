// The graphical-session check before Qt starts.
#include "app/core/graphicalsession.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(GraphicalSession, NeededUnlessADisplayOrAWindowlessPlatformIsThere)
{
  // Each case is a set of environment variables, the arguments after the program name, and whether
  // a missing-session message is expected.
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<const char*> arguments;
    bool missing;
  };
  // The table fixes the rule. A non-empty DISPLAY or WAYLAND_DISPLAY, or the offscreen platform,
  // is enough. A "-platform" value overrides QT_QPA_PLATFORM. A trailing "-platform" with no value
  // is ignored.
  const Case cases[] = {
    {"nothing set", {}, {}, true},
    {"empty DISPLAY", {{"DISPLAY", ""}}, {}, true},
    {"X display", {{"DISPLAY", ":0"}}, {}, false},
    {"Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
    {"offscreen platform", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
    {"xcb chosen without a display", {{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
    {"wayland with options, no display", {{"QT_QPA_PLATFORM", "wayland:foo"}}, {}, true},
    {"-platform offscreen on the command line", {}, {"-platform", "offscreen"}, false},
    {"-platform xcb wins over the environment", {{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"}, true},
    {"-platform as the last word: not a choice", {}, {"a.html", "-platform"}, true},
  };
  for (const Case& c : cases) {
    // argv[0] is the program name, so the case's arguments start at argv[1].
    std::vector<const char*> argv{"velmora-lite"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Variables absent from the case read as null, like an unset variable.
    const auto environment = [&](const char* name) -> const char* {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    const std::string message = missingGraphicalSession(int(argv.size()), argv.data(), environment);
    EXPECT_EQ(!message.empty(), c.missing) << c.name;
    if (c.missing) {
      // The message must name the graphical session and fit on one line.
      EXPECT_NE(message.find("graphical session"), std::string::npos) << c.name;
      EXPECT_EQ(message.find('\n'), std::string::npos) << c.name;
    }
  }
}

} // namespace
