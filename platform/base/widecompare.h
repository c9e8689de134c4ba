// NUL-terminated UTF-16 text primitives: length and comparisons, case-sensitive and folded to
// lower case one code unit at a time (the wcslen/wcsncmp/wcsicmp/wcsnicmp family).
#pragma once

#include <cstddef>

namespace vlm {

// Units before the NUL; 0 for null.
std::size_t unitLength(const char16_t *text);

// Sign of the first difference (compared as unsigned units); null counts as empty.
int compareUnits(const char16_t *a, const char16_t *b);
int compareUnitsN(const char16_t *a, const char16_t *b, std::size_t n);

// As above with both units lower-cased first (one unit to one unit).
int compareNoCase(const char16_t *a, const char16_t *b);
int compareNoCaseN(const char16_t *a, const char16_t *b, std::size_t n);

} // namespace vlm
