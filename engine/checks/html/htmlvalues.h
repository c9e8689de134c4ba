// The values of HTML attributes libtidy 5.6 does not check: keywords of current attributes,
// boolean attributes, numbers and their ranges, dates and times.
#pragma once

#include <optional>
#include <string_view>

#include "engine/checks/html/valuefault.h"

namespace vlmengine {

struct ValueContext {
  std::string_view element;    // lower case
  std::string_view inputType;  // an input's type in lower case ("text" when not given)
};

// The fault of the attribute `name` (lower case) with `value` (empty when none is written) on
// the HTML element of `context`; nothing when the value is allowed or not checked here.
std::optional<ValueFault> htmlValueFault(const ValueContext& context, std::string_view name, std::string_view value);

// An integer as HTML writes it: an optional '-' and one or more ASCII digits.
bool isValidInteger(std::string_view value);

// A floating-point number as HTML writes it: -1.5, .5, 2e10; no '+', no blanks, no '.' at the end.
bool isValidFloat(std::string_view value);

}  // namespace vlmengine
