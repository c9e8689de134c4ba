// Math functions (calc(), min(), clamp() ...): the type a function resolves to, after CSS's rules
// for operators, white space around "+" and "-", nesting and division.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/checks/css/csstokenizer.h"

namespace vlmengine::css {

// What a math function resolves to. Percent is a bare percentage; a dimension with `percent`
// set mixes in percentages ("100% - 10px"). Unknown holds something only known when used
// (a colour channel of a relative colour, a function this check does not know): it matches any
// numeric type. Invalid: the function is malformed or mixes types that do not combine.
enum class MathBase : uint8_t { Invalid, Unknown, Number, Percent, Length, Angle, Time, Frequency, Resolution, Flex };

struct MathType {
  MathBase base = MathBase::Invalid;
  bool percent = false;
};

bool isMathFunction(std::u16string_view name);  // without "("

// The type of the math function whose Function token is at `index`.
MathType mathType(std::u16string_view text, const std::vector<Token>& tokens, uint32_t index);

}  // namespace vlmengine::css
