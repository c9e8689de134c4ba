// The process's error-box host.
#include "foundation/ui/errorboxhost.h"

#include "platform/base/settings/utf8text.h"

#include <cstdio>

namespace vlm {

namespace {
ErrorBoxHost* currentHost = nullptr;
}

void setErrorBoxHost(ErrorBoxHost* host) { currentHost = host; }

ErrorBoxHost* errorBoxHost() { return currentHost; }

void showErrorBox(const std::u16string& text, const std::u16string& caption)
{
  if (currentHost) {
    currentHost->showErrorBox(text, caption);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
}

} // namespace vlm
