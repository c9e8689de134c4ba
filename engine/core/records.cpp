// The engine's records behind the handles: configuration, job and result.
#include "engine/core/records.h"

#include <algorithm>

#include "engine/core/paths.h"
#include "engine/vlmengineapi.h"

namespace vlmengine {

namespace api = vlm::engineapi;

// A group that was never stored reads as 0, so flag() on it is false for every mask.
uint32_t Configuration::flagWord(int32_t group) const {
  const auto it = flags.find(group);
  return it == flags.end() ? 0 : it->second;
}

// An absent code returns the caller's fallback rather than 0, so a stored 0 stays distinguishable
// from an unset value.
int32_t Configuration::integer(int32_t code, int32_t fallback) const {
  const auto it = integers.find(code);
  return it == integers.end() ? fallback : it->second;
}

std::u16string Configuration::text(int32_t code) const {
  const auto it = texts.find(code);
  return it == texts.end() ? std::u16string() : it->second;
}

Configuration defaultConfiguration() {
  Configuration c;
  // Each flag group in the range is given an explicit zero word, so every group exists as a key
  // before the chosen groups below are switched on.
  for (int32_t group = api::kFirstConfigFlagGroup; group <= api::kLastConfigFlagGroup; ++group) c.flags[group] = 0;
  c.flags[api::kFlagTidyMessages] = 1;
  c.flags[api::kFlagCssChecking] = 1;
  c.flags[api::kFlagScriptChecking] = api::kMaskScriptChecking;
  c.integers[api::kIntMaxErrors] = 1000;
  c.integers[api::kIntMaxWarnings] = 10000;
  c.integers[api::kIntNetworkFlags] = 0x7FFE;  // proxy off
  // Indexing the map inserts an empty text for every code in the range, so each one exists before
  // the chosen ones are filled; kTextCaller is inserted the same way at the end.
  for (int32_t code = api::kTextConfigPath; code <= api::kTextDatePicture; ++code) c.texts[code];
  c.texts[api::kTextConfigPath] = defaultConfigurationPath().toStdU16String();
  c.texts[api::kTextProxyPort] = u"80";
  c.texts[api::kTextLogPath] = defaultLogPath().toStdU16String();
  c.texts[api::kTextLineBreakStyle] = u"unix";
  c.texts[api::kTextHelpFolder] = helpFolder().toStdU16String();
  c.texts[api::kTextSettingsPath] = settingsPath().toStdU16String();
  c.texts[api::kTextTimePicture] = u"HH:mm";
  c.texts[api::kTextDatePicture] = u"yyyy-MM-dd";
  c.texts[api::kTextCaller];
  return c;
}

bool Job::flag(int32_t group, uint32_t mask) const {
  const auto it = flags.find(group);
  return it != flags.end() && (it->second & mask) != 0;
}

// Counts the messages of one type: with two errors and one warning, count(kTypeError) gives 2.
int32_t Result::count(int32_t type) const {
  return static_cast<int32_t>(std::count_if(messages.begin(), messages.end(),
                                            [type](const Message& m) { return m.type == type; }));
}

}  // namespace vlmengine
