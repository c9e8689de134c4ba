// UTF-8 and UTF-16 conversion over ICU, and the per-unit case-insensitive comparison of names.
#include "platform/base/settings/utf8text.h"

#include "platform/base/charclass.h"

#include <unicode/ustring.h>

namespace vlm {

// Each UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair gives four bytes for two
// units), so the buffer is always large enough. On an ICU error the result is empty.
std::string toUtf8(std::u16string_view text)
{
  if (text.empty()) return {};
  std::string out(text.size() * 3, '\0');
  int32_t written = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &err);
  out.resize(U_SUCCESS(err) ? static_cast<size_t>(written) : 0);
  return out;
}

// Each UTF-8 byte yields at most one UTF-16 unit, so bytes.size() units suffice. Replaced
// sequences make validOut false, but the text is still returned. Only an ICU failure returns
// empty.
std::u16string fromUtf8(std::string_view bytes, bool* validOut)
{
  if (validOut) *validOut = true;
  if (bytes.empty()) return {};
  std::u16string out(bytes.size(), u'\0');
  int32_t written = 0;
  int32_t substitutions = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &written,
                       bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, &substitutions, &err);
  if (U_FAILURE(err)) {
    if (validOut) *validOut = false;
    return {};
  }
  if (validOut && substitutions > 0) *validOut = false;
  out.resize(static_cast<size_t>(written));
  return out;
}

// Lengths must match, because folding maps one unit to one unit. Units are compared raw first, so
// the fold runs only on a mismatch.
bool equalsNoCase(std::u16string_view a, std::u16string_view b)
{
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && toLowerUnit(a[i]) != toLowerUnit(b[i])) return false;
  return true;
}

std::u16string lowerCaseKey(std::u16string_view text)
{
  std::u16string out(text);
  for (auto& c : out) c = toLowerUnit(c);
  return out;
}

} // namespace vlm
