// The syntax of the image candidates in `srcset` and how they fit the element's `sizes`.
#pragma once

#include <string>
#include <string_view>

namespace vlmengine {

// Why a `srcset` value is not a valid list of image candidates for an element that has
// (`hasSizes`) or lacks a `sizes` attribute; empty when it is valid. The reason names the
// candidate or descriptor at fault.
std::string srcsetFault(std::string_view srcset, bool hasSizes);

// Whether some candidate of a valid `srcset` gives a width (w) descriptor.
bool srcsetHasWidths(std::string_view srcset);

}  // namespace vlmengine
