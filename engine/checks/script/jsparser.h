// ECMAScript syntax check by SpiderMonkey's parser: compiles a script without running it and
// gives back the first syntax error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlmengine::script {

enum class Goal : uint8_t {
  Script,   // a classic script
  Module,   // a module script (import and export)
  Handler,  // an event-handler attribute: a function body with one parameter, "event"
  Json,     // a JSON data block
};

struct SyntaxError {
  uint32_t line = 1;    // 1-based, counting the script's own line terminators
  uint32_t column = 0;  // 0-based UTF-16 unit within that line
  std::u16string text;  // the parser's own message
};

// The first syntax error of `source`, none when it parses. Safe from any thread: SpiderMonkey
// runs on one thread of its own (its process-wide start and one context per thread), and calls
// wait for it.
std::optional<SyntaxError> firstSyntaxError(std::u16string_view source, Goal goal);

}  // namespace vlmengine::script
