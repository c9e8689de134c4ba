// WAI-ARIA in HTML attributes: the tokens of "role", the keyword values of aria-* attributes and
// the numbers of those that take one.
#pragma once

#include <optional>
#include <string_view>

#include "engine/checks/html/valuefault.h"

namespace vlmengine {

// The fault of `element`'s attribute `name` (lower case) with `value`, when it is "role" or a
// known aria-* attribute; nothing for every other attribute.
std::optional<ValueFault> ariaFault(std::string_view element, std::string_view name, std::string_view value);

// Whether `name` is an aria-* attribute of WAI-ARIA (libtidy 5.6 knows only its first edition's).
bool isAriaAttribute(std::string_view name);

}  // namespace vlmengine
