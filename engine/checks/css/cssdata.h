// CSS tables generated from MDN's CSS data: names in byte order, grammars in the CSS value
// definition syntax.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vlmengine::css {

struct NamedSyntax {
  std::string_view name;
  std::string_view syntax;
};

// A value not every browser takes: a keyword or a function ("name()") of a property's value.
struct LimitedValue {
  std::string_view property;
  std::string_view word;
  bool newer;  // shipped by one engine; otherwise a legacy form browsers map to a standard value
};

extern const NamedSyntax kProperties[];
extern const size_t kPropertyCount;
extern const NamedSyntax kTypes[];  // "length-percentage", "rgb()", ...
extern const size_t kTypeCount;
extern const std::string_view kAtRules[];  // without "@"
extern const size_t kAtRuleCount;
extern const NamedSyntax kDescriptors[];  // "font-face font-display"
extern const size_t kDescriptorCount;
extern const LimitedValue kLimitedValues[];  // by property, then word
extern const size_t kLimitedValueCount;
extern const NamedSyntax kMediaFeatures[];  // grammars start with "range " or "discrete "
extern const size_t kMediaFeatureCount;
extern const std::string_view kPseudoClasses[];  // without ":" and "()"
extern const size_t kPseudoClassCount;
extern const std::string_view kPseudoElements[];  // without "::" and "()"
extern const size_t kPseudoElementCount;

}  // namespace vlmengine::css
