// Test helper: UTF-16 texts as UTF-8 for failure messages.
#pragma once

#include "platform/base/codepage.h"

#include <string>
#include <string_view>

inline std::string utf8(std::u16string_view text)
{
  std::string out;
  vlm::encodeCodePage(text, vlm::kCodePageUtf8, out);
  return out;
}

inline std::string utf8(const char16_t *text) { return text ? utf8(std::u16string_view(text)) : "(null)"; }
