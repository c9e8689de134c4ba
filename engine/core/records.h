// The engine's records behind the handles: configuration, job and result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vlmengine {

// Engine options and the loaded configuration file. Flag groups are 32-bit words; integers and
// texts are addressed by their numeric codes (see vlmengineapi.h).
struct Configuration {
  std::map<int32_t, uint32_t> flags;
  std::map<int32_t, int32_t> integers;
  std::map<int32_t, std::u16string> texts;
  // Checker options from the configuration file (checker option name, value), already vetted.
  std::vector<std::pair<std::string, std::string>> checkerOptions;

  uint32_t flagWord(int32_t group) const;
  bool flag(int32_t group, uint32_t mask) const { return (flagWord(group) & mask) != 0; }
  int32_t integer(int32_t code, int32_t fallback) const;
  std::u16string text(int32_t code) const;

  bool operator==(const Configuration&) const = default;
};

// A fresh configuration with the engine's defaults.
Configuration defaultConfiguration();

struct Job {
  int32_t kind = 6;
  int32_t mode = -1;
  int32_t codePage = -1;
  std::map<int32_t, uint32_t> flags;
  std::vector<std::u16string> lines;  // supplied lines, without line breaks
  std::string text;                   // or the whole text, UTF-8 as the editor holds it (hasText)
  bool hasText = false;
  std::u16string name;                // display name, or the path to read in file mode
  std::u16string address;
  std::u16string charset;
  std::u16string contentType;
  std::vector<std::u16string> headerLines;

  bool flag(int32_t group, uint32_t mask) const;
};

enum class Checker : int32_t { Html = 1, Css = 2, Script = 3, Engine = 4 };

enum MessageType : int32_t { kTypeError = 1, kTypeWarning = 2, kTypeComment = 3, kTypeMessage = 4 };

struct Message {
  int32_t type = kTypeMessage;
  int32_t line = 0;         // 1-based; 0 none
  int32_t character = -1;   // 1-based UTF-16 unit within the line; -1 unknown
  int32_t length = -1;      // UTF-16 units; -1 unknown
  int32_t checkerCode = 0;
  Checker checker = Checker::Engine;
  int32_t originalLine = 0;
  uint32_t category = 0;
  std::u16string text;
};

struct Result {
  int32_t jobKind = 6;
  std::vector<Message> messages;
  int32_t inputLines = 0;
  int32_t milliseconds = 0;
  bool hasOutput = false;
  std::vector<std::u16string> outputLines;
  uint32_t outputFlags = 1;  // 3000: bit 1 no output to apply, bit 16 unchanged
  uint32_t errorFlags = 0;   // 3001: bit 2 the processing failed
  uint32_t flagWord = 0;     // 3002
  int32_t toolCount = 0;

  int32_t count(int32_t type) const;
};

}  // namespace vlmengine
