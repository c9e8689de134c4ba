// How this process was started: the executable's path and its arguments. The root object works
// out its folders and portable mode from it; tests give a temporary program folder.
#pragma once

#include <string>
#include <vector>

struct ProgramStart {
  std::u16string executablePath;         // absolute
  std::vector<std::u16string> arguments;  // without the program's own path

  // This process: /proc/self/exe and the given arguments (UTF-8).
  static ProgramStart current(int argc, const char* const* argv);
};
