// The settings store with many values: the time to load a hive holding 20,000 and 80,000 values
// in one key and then to look every one of them up, and the time of 1,000 writes inside one change set
// (one file replacement) against 1,000 writes outside one (a replacement each). Prints figures.
#include "platform/base/settings/registrystore.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/utf8text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh configuration folder per figure, so no hive is cached from the one before.
std::string freshConfig(const std::string& base, const std::string& name)
{
  const std::string dir = base + "/" + name;
  std::filesystem::create_directories(dir + "/velmora-lite");
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  return dir + "/velmora-lite/user.reg";
}

void loadFigure(const std::string& base, int values)
{
  const std::string hive = freshConfig(base, "load" + std::to_string(values));
  {
    std::ofstream out(hive);
    out << "[Software\\Corvanel\\Big]\n";
    for (int i = 0; i < values; ++i) out << "Value" << i << "=dword:" << i << "\n";
  }
  const vlm::reg::KeyPath key = vlm::reg::splitKeyPath(u"Software\\Corvanel\\Big");
  auto start = Clock::now();
  vlm::reg::Value v;
  vlm::reg::readValue(vlm::HKEY_CURRENT_USER, key, u"Value0", v);
  std::printf("load a hive of %6d values in one key:      %8.1f ms\n", values, msSince(start));
  start = Clock::now();
  int found = 0;
  for (int i = 0; i < values; ++i)
    found += vlm::reg::readValue(vlm::HKEY_CURRENT_USER, key, u"VALUE" + vlm::fromUtf8(std::to_string(i)), v) ==
             vlm::ERROR_SUCCESS;
  std::printf("then look up each of them:                     %8.1f ms (%d found)\n", msSince(start), found);
}

void writeFigure(const std::string& base, bool inOneSet)
{
  freshConfig(base, inOneSet ? "set" : "single");
  const vlm::reg::KeyPath key = vlm::reg::splitKeyPath(u"Software\\Corvanel\\Writes");
  vlm::reg::createKey(vlm::HKEY_CURRENT_USER, key);
  const auto start = Clock::now();
  if (inOneSet) vlm::beginStoreChangeSet();
  for (int i = 0; i < 1000; ++i) {
    vlm::reg::Value v;
    v.name = u"V" + vlm::fromUtf8(std::to_string(i));
    v.type = vlm::REG_DWORD;
    v.number = static_cast<vlm::DWORD>(i);
    vlm::reg::writeValue(vlm::HKEY_CURRENT_USER, key, v);
  }
  if (inOneSet) vlm::endStoreChangeSet();
  std::printf("1000 writes %-22s %8.1f ms\n", inOneSet ? "in one change set:" : "each its own change:", msSince(start));
}

} // namespace

int main()
{
  char pattern[] = "/tmp/vlm-bench-settings-XXXXXX";
  const std::string base = ::mkdtemp(pattern);
  loadFigure(base, 20000);
  loadFigure(base, 80000);
  writeFigure(base, true);
  writeFigure(base, false);
  std::filesystem::remove_all(base);
  return 0;
}
