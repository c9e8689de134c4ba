// Fuzz target: a user.reg hive as the registry store reads it, walked whole and written back
// once (a change re-reads, merges and replaces the file).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/settings/registrystore.h"
#include "fuzzsupport.h"

using namespace vlm;

namespace {

// Visits every key below path without recursing on the stored depth.
void walkAll(const reg::KeyPath& start) {
  std::vector<reg::KeyPath> pending{start};
  size_t visited = 0;
  while (!pending.empty() && visited < 100000) {
    reg::KeyPath path = std::move(pending.back());
    pending.pop_back();
    ++visited;
    for (const auto& name : reg::valueNames(HKEY_CURRENT_USER, path)) {
      reg::Value value;
      reg::readValue(HKEY_CURRENT_USER, path, name, value);
    }
    for (const auto& sub : reg::subKeyNames(HKEY_CURRENT_USER, path)) {
      reg::KeyPath child = path;
      child.push_back(sub);
      pending.push_back(std::move(child));
    }
  }
}

const std::string& hivePath() {
  static const std::string path = [] {
    const std::string base = fuzzsupport::scratchFolder();
    std::filesystem::create_directories(base + "/config/velmora-lite");
    std::filesystem::create_directories(base + "/machine");
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv(kMachineRegistryDirVariable, (base + "/machine").c_str(), 1);
    return reg::userHivePath();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = hivePath();
  std::error_code ignored;
  std::filesystem::remove(path + ".bad", ignored);
  fuzzsupport::writeScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  walkAll({});
  reg::Value value;
  value.name = u"FuzzValue";
  value.text = u"written";
  reg::writeValue(HKEY_CURRENT_USER, {u"Software", u"Fuzz"}, value);
  return 0;
}
