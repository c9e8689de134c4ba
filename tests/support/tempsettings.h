// Gives a test its own settings folders: XDG_CONFIG_HOME (the user's registry hive) and the
// machine-wide registry folder point into a fresh temporary folder, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/settings/registrytypes.h"

namespace vlmtest {

class TempSettingsFolders {
public:
  TempSettingsFolders()
  {
    char pattern[] = "/tmp/vlm-settings-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array rather than
    // a string literal.
    root = ::mkdtemp(pattern);
    // The old values are saved before setenv overwrites them, so the destructor can put them back.
    saveEnv("XDG_CONFIG_HOME", savedConfig_, hadConfig_);
    saveEnv(vlm::kMachineRegistryDirVariable, savedMachine_, hadMachine_);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    // Only the machine folder is created here; the config folder is left for writeFile or the code
    // under test to create.
    machine = root + "/machine";
    std::filesystem::create_directories(machine);
    ::setenv(vlm::kMachineRegistryDirVariable, machine.c_str(), 1);
  }
  ~TempSettingsFolders()
  {
    restoreEnv("XDG_CONFIG_HOME", savedConfig_, hadConfig_);
    restoreEnv(vlm::kMachineRegistryDirVariable, savedMachine_, hadMachine_);
    std::error_code ec;
    // Gives the owner full rights on the machine folder again, in case a test made it read-only,
    // so remove_all can clear it; the error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(machine, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root, ec);
  }
  TempSettingsFolders(const TempSettingsFolders&) = delete;
  TempSettingsFolders& operator=(const TempSettingsFolders&) = delete;

  std::string userHive() const { return root + "/config/velmora-lite/user.reg"; }

  static std::string readFile(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeFile(const std::string& path, const std::string& bytes)
  {
    // Creates any missing parent folders first, so a file such as userHive() can be written under
    // config before anything else has made that folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string root;
  std::string machine;

private:
  static void saveEnv(const char* name, std::string& value, bool& had)
  {
    const char* v = std::getenv(name);
    had = v != nullptr;
    if (v) value = v;
  }
  // A variable that was absent before is unset rather than set to an empty string, so its absence
  // is put back as well.
  static void restoreEnv(const char* name, const std::string& value, bool had)
  {
    if (had) ::setenv(name, value.c_str(), 1);
    else ::unsetenv(name);
  }
  std::string savedConfig_, savedMachine_;
  bool hadConfig_ = false, hadMachine_ = false;
};

} // namespace vlmtest
