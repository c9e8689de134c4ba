// The application's title.
#include "app/ui/applicationtitle.h"

namespace {

// A function-local static, so the string is built on first use, even by a caller running during
// static initialisation.
std::u16string& title()
{
  static std::u16string value;
  return value;
}

} // namespace

void setApplicationTitle(const std::u16string& text) { title() = text; }

const std::u16string& applicationTitle() { return title(); }
