// The tables of named character references (generated into htmlentities_table.cpp).
#pragma once

#include <cstddef>
#include <iterator>

namespace vlm::entities {

struct NamedReference {
  const char *name; // without '&' and ';'
  char32_t value;   // the one code point it stands for; 0 when it stands for two
};

// Each table is sorted by name in byte order.
extern const NamedReference kHtml4References[]; // HTML 4.01 and "apos"
extern const std::size_t kHtml4ReferenceCount;
extern const NamedReference kHtml5References[]; // the further HTML5 names
extern const std::size_t kHtml5ReferenceCount;

} // namespace vlm::entities
