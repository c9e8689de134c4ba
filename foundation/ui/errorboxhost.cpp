// The process's error-box host.
#include "foundation/ui/errorboxhost.h"

#include "platform/base/settings/utf8text.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace vlm {

namespace {
ErrorBoxHost* currentHost = nullptr;
std::vector<std::pair<std::u16string, std::u16string>> waiting; // text, caption
} // namespace

// Installing a host shows the waiting boxes in their order. A null host leaves them waiting.
void setErrorBoxHost(ErrorBoxHost* host)
{
  currentHost = host;
  if (!host) return;
  auto boxes = std::move(waiting);
  // Cleared after the move, because a moved-from vector is left in an unspecified state.
  waiting.clear();
  for (const auto& [text, caption] : boxes) host->showErrorBox(text, caption);
}

ErrorBoxHost* errorBoxHost() { return currentHost; }

void showErrorBox(const std::u16string& text, const std::u16string& caption)
{
  if (currentHost) {
    currentHost->showErrorBox(text, caption);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
}

void showErrorBoxNowOrLater(const std::u16string& text, const std::u16string& caption)
{
  // At most eight boxes wait. A kept box still goes to standard error at once, since there is no
  // host.
  if (!currentHost && waiting.size() < 8) waiting.emplace_back(text, caption);
  showErrorBox(text, caption);
}

} // namespace vlm
