// Image candidates as the HTML standard splits them: a URL (a run without white space whose
// trailing commas end the candidate), then descriptors up to the next comma outside parentheses.
#include "engine/checks/html/srcset.h"

#include <charconv>
#include <unordered_map>
#include <vector>

namespace vlmengine {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Candidate {
  std::string_view url;
  std::vector<std::string_view> descriptors;
};

struct Split {
  std::vector<Candidate> candidates;
  std::string fault;  // an empty candidate
};

Split split(std::string_view s) {
  Split out;
  size_t at = 0;
  bool afterComma = false;  // the last candidate ended at a comma
  while (true) {
    size_t commas = 0;
    for (; at < s.size() && (isSpace(s[at]) || s[at] == ','); ++at)
      if (s[at] == ',') ++commas;
    if (at == s.size()) {
      if (out.candidates.empty()) out.fault = "it holds no image candidate";
      else if (afterComma || commas > 0) out.fault = "it ends with an empty image candidate";
      return out;
    }
    if (commas > 0 && (out.candidates.empty() || afterComma)) {
      out.fault = "it holds an empty image candidate";
      return out;
    }
    const size_t urlStart = at;
    while (at < s.size() && !isSpace(s[at])) ++at;
    Candidate c;
    c.url = s.substr(urlStart, at - urlStart);
    size_t trailing = 0;
    while (!c.url.empty() && c.url.back() == ',') {
      c.url.remove_suffix(1);
      ++trailing;
    }
    if (trailing > 1) {
      out.fault = "it holds an empty image candidate";
      return out;
    }
    afterComma = trailing == 1;
    if (!afterComma) {
      // Descriptors: tokens separated by white space, up to a comma outside parentheses.
      size_t token = std::string_view::npos;
      int depth = 0;
      for (; at < s.size(); ++at) {
        const char ch = s[at];
        if (depth == 0 && (isSpace(ch) || ch == ',')) {
          if (token != std::string_view::npos) c.descriptors.push_back(s.substr(token, at - token));
          token = std::string_view::npos;
          if (ch == ',') {
            afterComma = true;
            ++at;
            break;
          }
          continue;
        }
        if (ch == '(') ++depth;
        if (ch == ')' && depth > 0) --depth;
        if (token == std::string_view::npos) token = at;
      }
      if (token != std::string_view::npos) c.descriptors.push_back(s.substr(token));
    }
    out.candidates.push_back(std::move(c));
  }
}

// A valid non-negative integer greater than zero.
bool isWidth(std::string_view n) {
  if (n.empty()) return false;
  for (char c : n)
    if (!isDigit(c)) return false;
  return n.find_first_not_of('0') != std::string_view::npos;
}

// A valid floating-point number: "-"? digits? ("." digits)? (e|E (+|-)? digits)?, with digits
// before or after the point.
bool isFloat(std::string_view n) {
  size_t i = 0;
  if (i < n.size() && n[i] == '-') ++i;
  size_t digits = 0;
  while (i < n.size() && isDigit(n[i])) ++i, ++digits;
  if (i < n.size() && n[i] == '.') {
    ++i;
    size_t fraction = 0;
    while (i < n.size() && isDigit(n[i])) ++i, ++fraction;
    if (fraction == 0) return false;
    digits += fraction;
  }
  if (digits == 0) return false;
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n.size() && isDigit(n[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == n.size();
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::string srcsetFault(std::string_view srcset, bool hasSizes) {
  const Split parts = split(srcset);
  if (!parts.fault.empty()) return parts.fault;
  // The first candidate's kind holds for all (a mix is a fault), and each value is looked up
  // once: a value with 100,000 candidates is not compared pair by pair.
  char kind = 0;  // 'w' or 'x'
  std::unordered_map<double, std::string_view> urlOf;  // the candidate that gave each value
  for (const Candidate& c : parts.candidates) {
    if (c.descriptors.size() > 1)
      return "more than one descriptor after " + quoted(c.url) + " (" + std::string(c.descriptors[1]) + ")";
    char thisKind = 'x';
    double value = 1.0;
    if (!c.descriptors.empty()) {
      const std::string_view d = c.descriptors[0];
      const std::string_view number = d.substr(0, d.size() - 1);
      thisKind = d.back();
      if ((thisKind != 'w' && thisKind != 'x') || !isFloat(number))
        return quoted(d) + " is not a width (w) or density (x) descriptor";
      std::from_chars(number.data(), number.data() + number.size(), value);  // not the locale's point
      if (value <= 0) return quoted(d) + " is not greater than zero";
      if (thisKind == 'w' && !isWidth(number)) return quoted(d) + " is not a whole number of pixels";
    }
    if (kind != 0 && (kind == 'w') != (thisKind == 'w'))
      return "it mixes width (w) descriptors with density (x) descriptors or none";
    if (const auto other = urlOf.find(value); other != urlOf.end())
      return quoted(c.url) + " has the same " + (thisKind == 'w' ? "width" : "density") + " as " + quoted(other->second);
    if (hasSizes && thisKind != 'w')
      return "with \"sizes\" every image candidate needs a width (w) descriptor, not " +
             (c.descriptors.empty() ? std::string("none after ") + quoted(c.url) : quoted(c.descriptors[0]));
    kind = thisKind;
    urlOf.emplace(value, c.url);
  }
  return {};
}

bool srcsetHasWidths(std::string_view srcset) {
  for (const Candidate& c : split(srcset).candidates)
    if (c.descriptors.size() == 1 && c.descriptors[0].ends_with('w')) return true;
  return false;
}

}  // namespace vlmengine
