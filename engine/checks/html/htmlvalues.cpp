// The values of HTML attributes libtidy 5.6 does not check, from the HTML standard's index of
// attributes (written by hand: no package carries the current keyword lists).
#include "engine/checks/html/htmlvalues.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <tidy/tidy.h>

#include "engine/checks/html/datetimes.h"
#include "engine/core/records.h"

namespace vlmengine {

namespace {

// libtidy's own code for a bad attribute value, as an int32_t, so the keyword and command faults
// below carry the same code as libtidy's reports of that kind.
constexpr auto kBadValue = static_cast<int32_t>(BAD_ATTRIBUTE_VALUE);

// Whether `element` is one of the blank-separated `elements` (empty: every element).
bool appliesTo(std::string_view elements, std::string_view element) {
  // An empty list makes the rule hold on every element; otherwise the negated everyToken test is
  // true when one blank-separated token equals `element`, e.g. "td th" with "th".
  if (elements.empty()) return true;
  return !everyToken(elements, [&](std::string_view e) { return e != element; });
}

// One keyword rule: `name` on the listed elements must be one of `keywords`, or with tokenSet a
// blank-separated set of them. A leading '|' as in "|on|off" admits the empty value, while
// "ltr|rtl|auto" does not, so dir="" is reported.
struct Enumerated {
  std::string_view elements;  // blank-separated; empty: every HTML element
  std::string_view name;
  std::string_view keywords;  // '|'-separated, so that the empty value can be one
  bool tokenSet = false;      // blank-separated keywords, each once
};

// Keyword attributes of the HTML standard, compared without case. Attributes whose every value
// libtidy checks itself (input type, ol type, shape) are left to it.
constexpr Enumerated kEnumerated[] = {
    {"", "autocapitalize", "off|none|on|sentences|words|characters"},
    {"", "autocorrect", "|on|off"},
    {"", "contenteditable", "|true|false|plaintext-only"},
    {"", "dir", "ltr|rtl|auto"},
    {"", "draggable", "true|false"},
    {"", "enterkeyhint", "enter|done|go|next|previous|search|send"},
    {"", "hidden", "|hidden|until-found"},
    {"", "inputmode", "none|text|tel|url|email|numeric|decimal|search"},
    {"", "popover", "|auto|manual|hint"},
    {"", "spellcheck", "|true|false"},
    {"", "translate", "|yes|no"},
    {"", "writingsuggestions", "|true|false"},
    {"audio img link script video", "crossorigin", "|anonymous|use-credentials"},
    {"a area iframe img link script", "referrerpolicy",
     "|no-referrer|no-referrer-when-downgrade|same-origin|origin|strict-origin|origin-when-cross-origin|"
     "strict-origin-when-cross-origin|unsafe-url"},
    {"img iframe", "loading", "lazy|eager"},
    {"img", "decoding", "sync|async|auto"},
    {"img link script", "fetchpriority", "high|low|auto"},
    {"button input", "popovertargetaction", "toggle|show|hide"},
    {"dialog", "closedby", "any|closerequest|none"},
    {"template", "shadowrootmode", "open|closed"},
    {"link script style", "blocking", "render", true},
    {"audio video", "preload", "|none|metadata|auto"},
    {"track", "kind", "subtitles|captions|descriptions|chapters|metadata"},
    {"textarea", "wrap", "soft|hard"},
    {"button", "type", "submit|reset|button"},
    {"form", "method", "get|post|dialog"},
    {"button input", "formmethod", "get|post|dialog"},
    {"form", "enctype", "application/x-www-form-urlencoded|multipart/form-data|text/plain"},
    {"button input", "formenctype", "application/x-www-form-urlencoded|multipart/form-data|text/plain"},
    {"form", "autocomplete", "on|off"},
    {"th", "scope", "row|col|rowgroup|colgroup"},
};

// Commands a button sends; custom ones start with "--".
constexpr std::string_view kCommands = "toggle-popover|show-popover|hide-popover|close|request-close|show-modal";

// Boolean attributes per element list; `names` is blank-separated and matched through appliesTo
// just like the elements.
struct Boolean {
  std::string_view elements;  // empty: every HTML element
  std::string_view names;
};

constexpr Boolean kBooleans[] = {
    {"", "autofocus inert itemscope"},
    {"iframe", "allowfullscreen"},
    {"script", "async defer nomodule"},
    {"audio video", "autoplay controls loop muted"},
    {"video", "playsinline"},
    {"input", "checked alpha"},
    {"track", "default"},
    {"button fieldset input link optgroup option select textarea", "disabled"},
    {"button input", "formnovalidate"},
    {"img", "ismap"},
    {"input select", "multiple"},
    {"form", "novalidate"},
    {"details dialog", "open"},
    {"input textarea", "readonly"},
    {"input select textarea", "required"},
    {"ol", "reversed"},
    {"option", "selected"},
    {"template", "shadowrootclonable shadowrootdelegatesfocus shadowrootserializable"},
};

// How checkNumber judges a value: Range uses NumberRule's low and high, InputBound and Step also
// depend on the input's type, the rest on the text alone.
enum class Number { Integer, NonNegative, Positive, Range, Float, PositiveFloat, InputBound, Step };

struct NumberRule {
  std::string_view elements;
  std::string_view names;
  Number kind;
  int64_t low = 0, high = 0;  // Range only
  std::string_view expected;
};

// The first rule whose elements and names both match decides; a later rule for the same pair is
// never reached. width="100px" or "50%" fails NonNegative, tabindex="-1" passes Integer.
constexpr NumberRule kNumbers[] = {
    {"td th", "colspan", Number::Range, 1, 1000, "a whole number from 1 to 1000"},
    {"td th", "rowspan", Number::Range, 0, 65534, "a whole number from 0 to 65534"},
    {"col colgroup", "span", Number::Range, 1, 1000, "a whole number from 1 to 1000"},
    {"input textarea", "maxlength minlength", Number::NonNegative, 0, 0, "a whole number of 0 or more"},
    {"canvas embed iframe img input object source video", "width height", Number::NonNegative, 0, 0,
     "a whole number of pixels, without a unit or percent sign"},
    {"input select", "size", Number::Positive, 0, 0, "a whole number of 1 or more"},
    {"textarea", "cols rows", Number::Positive, 0, 0, "a whole number of 1 or more"},
    {"", "tabindex", Number::Integer, 0, 0, "a whole number"},
    {"ol", "start", Number::Integer, 0, 0, "a whole number"},
    {"li", "value", Number::Integer, 0, 0, "a whole number"},
    {"meter", "value min max low high optimum", Number::Float, 0, 0, "a number"},
    {"progress", "value", Number::Float, 0, 0, "a number"},
    {"progress", "max", Number::PositiveFloat, 0, 0, "a number above 0"},
    {"input", "min max value", Number::InputBound, 0, 0, ""},
    {"input", "step", Number::Step, 0, 0, "\"any\" or a number above 0"},
};

// ASCII digits only, so '+', '-' and blanks fail. At most 18 digits keeps the result below 10^18,
// inside both uint64_t and the int64_t cast in checkNumber; "007" gives 7, a 19-digit value gives
// nothing.
std::optional<uint64_t> nonNegative(std::string_view v) {
  if (v.empty() || v.size() > 18 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint64_t n = 0;
  for (char c : v) n = n * 10 + static_cast<uint64_t>(c - '0');
  return n;
}

// A floating-point number as HTML writes it: -1.5, .5, 2e10; no '+', no trailing '.'.
bool isFloat(std::string_view v, bool& positive) {
  size_t at = 0;
  const bool negative = at < v.size() && v[at] == '-';
  if (negative) ++at;
  const auto digitsAt = [&] {
    const size_t begin = at;
    while (at < v.size() && v[at] >= '0' && v[at] <= '9') ++at;
    return at - begin;
  };
  // nonZero records whether any mantissa digit is not '0'; exponent digits are never scanned, so
  // "0e5" and "0.00" count as zero.
  bool nonZero = false;
  const auto scan = [&](size_t begin) {
    for (size_t k = begin; k < at; ++k) nonZero |= v[k] != '0';
  };
  size_t begin = at;
  // At least one digit is needed before or after the '.': ".5" passes, while "5." and "e5" fail.
  const size_t whole = digitsAt();
  scan(begin);
  if (at < v.size() && v[at] == '.') {
    ++at;
    begin = at;
    if (digitsAt() == 0) return false;
    scan(begin);
  } else if (whole == 0) {
    return false;
  }
  if (at < v.size() && (v[at] == 'e' || v[at] == 'E')) {
    ++at;
    if (at < v.size() && (v[at] == '+' || v[at] == '-')) ++at;
    if (digitsAt() == 0) return false;
  }
  // Positive needs no '-' and a nonzero mantissa: "1e-3" is positive, "-2" and "0.0" are not. The
  // flag only means something when true is returned.
  positive = !negative && nonZero;
  // Anything left after the number, such as a blank or a unit, makes the whole value invalid.
  return at == v.size();
}

// Numeric faults are warnings with kHtmlNumberValue, the expected form appended to the common
// invalid-value text.
ValueFault numberFault(const ValueContext& c, std::string_view name, std::string_view value, std::string_view expected) {
  return {kTypeWarning, kHtmlNumberValue, "BAD_NUMBER_VALUE",
          invalidValueText(c.element, name, value) + " (expected: " + std::string(expected) + ")"};
}

std::optional<ValueFault> checkNumber(const ValueContext& c, const NumberRule& rule, std::string_view name,
                                      std::string_view value) {
  bool positive = false;
  bool ok = true;
  std::string_view expected = rule.expected;
  switch (rule.kind) {
    case Number::Integer: ok = isValidInteger(value); break;
    case Number::NonNegative: ok = nonNegative(value).has_value(); break;
    // value_or(0) folds non-digits and "0" into one failure: "3" passes, while "0", "-1" and "" do
    // not.
    case Number::Positive: ok = nonNegative(value).value_or(0) > 0; break;
    case Number::Range: {
      const auto n = nonNegative(value);
      // Both bounds are inclusive: rowspan="0" passes, colspan="0" and colspan="1001" fail.
      ok = n && static_cast<int64_t>(*n) >= rule.low && static_cast<int64_t>(*n) <= rule.high;
      break;
    }
    case Number::Float: ok = isFloat(value, positive); break;
    case Number::PositiveFloat: ok = isFloat(value, positive) && positive; break;
    case Number::Step:
      if (c.inputType == "text" || c.inputType == "hidden") return std::nullopt;  // not used there
      // "any" in any case, or a float above zero: step="0" and step="-1" fail, step=".5" passes.
      ok = equalsIgnoringCase(value, "any") || (isFloat(value, positive) && positive);
      break;
    case Number::InputBound:
      // An empty value is allowed (the control starts empty); min and max must hold one.
      if (name == "value" && value.empty()) return std::nullopt;
      // The accepted form, and the expected text in the message, follow the input's type; on a
      // number input an empty min fails, since isFloat rejects "".
      if (c.inputType == "number" || c.inputType == "range") {
        ok = isFloat(value, positive);
        expected = "a number";
      } else if (c.inputType == "date") {
        ok = isDateString(value);
        expected = "a date such as 2024-02-29";
      } else if (c.inputType == "month") {
        ok = isMonthString(value);
        expected = "a month such as 2024-02";
      } else if (c.inputType == "week") {
        ok = isWeekString(value);
        expected = "a week such as 2024-W09";
      } else if (c.inputType == "time") {
        ok = isTimeString(value);
        expected = "a time such as 14:30";
      } else if (c.inputType == "datetime-local") {
        ok = isLocalDateTimeString(value);
        expected = "a date and time such as 2024-02-29T14:30";
      } else {
        return std::nullopt;  // min and max mean nothing for other types, and value is text
      }
      break;
  }
  if (ok) return std::nullopt;
  return numberFault(c, name, value, expected);
}

}  // namespace

// The sign flag that isFloat fills is not needed here.
bool isValidFloat(std::string_view value) {
  bool positive = false;
  return isFloat(value, positive);
}

// One leading '-' is stripped: "-12" passes, while "-", "+3", "--1" and " 4" fail.
bool isValidInteger(std::string_view value) {
  if (value.starts_with('-')) value.remove_prefix(1);
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Rule groups are tried in a fixed order and the first that claims the attribute returns: boolean
// attributes, a button's command, keyword attributes, numbers, then datetime on time, ins and del.
// An attribute none of them claims gives nothing.
std::optional<ValueFault> htmlValueFault(const ValueContext& c, std::string_view name, std::string_view value) {
  for (const Boolean& b : kBooleans) {
    if (!appliesTo(b.elements, c.element) || !appliesTo(b.names, name)) continue;
    // An empty value or the attribute's own name in any case means true: disabled="" and
    // disabled="DISABLED" pass, disabled="false" is an error rather than a warning.
    if (value.empty() || equalsIgnoringCase(value, name)) return std::nullopt;
    return ValueFault{kTypeError, kHtmlBooleanValue, "BOOLEAN_ATTRIBUTE_VALUE",
                      invalidValueText(c.element, name, value) + " (a boolean attribute takes \"\" or \"" +
                          std::string(name) + "\"; leave it out for false)"};
  }
  if (c.element == "button" && name == "command") {
    // Custom commands pass on the "--" prefix alone, whatever follows it; any other value must be
    // one of kCommands.
    if (value.starts_with("--") || isKeyword(value, kCommands, '|')) return std::nullopt;
    return ValueFault{kTypeWarning, kBadValue, "BAD_ATTRIBUTE_VALUE", invalidValueText(c.element, name, value)};
  }
  for (const Enumerated& e : kEnumerated) {
    // Keyword rules compare the name exactly, unlike the blank-separated name lists of the boolean
    // and number rules.
    if (e.name != name || !appliesTo(e.elements, c.element)) continue;
    // With tokenSet each token must be a keyword and must not repeat, ignoring case:
    // blocking="render" passes, blocking="render RENDER" fails. seen remembers the first eight
    // tokens for that test.
    std::string_view seen[8];
    size_t count = 0;
    const bool ok =
        e.tokenSet ? everyToken(value, [&](std::string_view t) {
          if (!isKeyword(t, e.keywords, '|') || std::any_of(seen, seen + count, [&](std::string_view s) { return equalsIgnoringCase(s, t); }))
            return false;
          if (count < std::size(seen)) seen[count++] = t;
          return true;
        })
                   : isKeyword(value, e.keywords, '|');
    if (ok) return std::nullopt;
    return ValueFault{kTypeWarning, kBadValue, "BAD_ATTRIBUTE_VALUE", invalidValueText(c.element, name, value)};
  }
  for (const NumberRule& rule : kNumbers) {
    if (!appliesTo(rule.elements, c.element) || !appliesTo(rule.names, name)) continue;
    // The first matching number rule returns checkNumber's answer, allowed or not; no later rule
    // sees the attribute.
    return checkNumber(c, rule, name, value);
  }
  // A time element's datetime accepts many forms through isTimeElementValue; ins and del below
  // take only a date, or a date and time, via isDateWithOptionalTime.
  if (name == "datetime" && c.element == "time" && !isTimeElementValue(value)) {
    return ValueFault{kTypeWarning, kHtmlDateTimeValue, "BAD_DATETIME_VALUE",
                      invalidValueText(c.element, name, value) +
                          " (expected: a date, time, date and time, week, year, time-zone offset or duration)"};
  }
  if (name == "datetime" && (c.element == "ins" || c.element == "del") && !isDateWithOptionalTime(value)) {
    return ValueFault{kTypeWarning, kHtmlDateTimeValue, "BAD_DATETIME_VALUE",
                      invalidValueText(c.element, name, value) +
                          " (expected: a date, or a date and time with a time-zone offset)"};
  }
  return std::nullopt;
}

}  // namespace vlmengine
