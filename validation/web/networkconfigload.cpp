// The engine's proxy options and cookie store.
#include "validation/web/networkconfigload.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "foundation/exception.h"
#include "app/network/networkconfig.h"
#include "validation/engine/engineloader.h"

namespace api = vlm::engineapi;

namespace {

// Engine codes of the proxy options.
constexpr int32_t kEngineProxyFlags = 4003;
constexpr int32_t kEngineProxyHost = 7002;
constexpr int32_t kEngineProxyPort = 7003;
constexpr int32_t kEngineProxyUser = 7006;
constexpr int32_t kEngineProxyPassword = 7007;

// Copies the QString's UTF-16 units into a std::u16string, so its c_str gives the engine a
// null-terminated text. For example, "ab" becomes two units plus the terminator.
std::u16string toU16(const QString &text)
{
  return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size()));
}

} // namespace

// Returns -1 only for null settings. Otherwise it returns 0, even when there is no engine or
// loading its configuration throws. The agent step runs in every case, and kNetworkAgentProgram
// wins when both flags are set.
int LoadNetworkConfig(NetworkConfigClassW *settings, unsigned flags)
{
  if (!settings)
    return -1;
  // With no prg or no usable engine, only the agent step below changes the settings.
  volatileclass *run = prg ? prg->runState : nullptr;
  if (run && UsableEngine(run)) {
    try {
      // A handle of -1 means the configuration is not loaded yet, so the load is attempted here.
      if (run->configHandle == -1)
        loadDLLConfig(*run);
    } catch (const Exception &) {
      // The engine reported it; the settings keep what they had.
    }
    // The engine and the handle are checked again after the load attempt, so a failed load leaves
    // the proxy fields as they were.
    const api::EntryPoints *engine = UsableEngine(run);
    if (engine && run->configHandle >= 0) {
      const int32_t handle = run->configHandle;
      settings->flags = engine->VLMGetIntegerEZ(handle, kEngineProxyFlags);
      // Each text is copied at once: the engine's buffer is only good until its next call.
      settings->proxyHost.setString(engine->VLMGetStringW(handle, kEngineProxyHost));
      settings->proxyPort.setString(engine->VLMGetStringW(handle, kEngineProxyPort));
      settings->proxyUser.setString(engine->VLMGetStringW(handle, kEngineProxyUser));
      settings->proxyPassword.setString(engine->VLMGetStringW(handle, kEngineProxyPassword));
    }
  }
  if (flags & kNetworkAgentProgram)
    settings->setDefaultUserAgent(NetworkConfigClassW::kAgentProgram);
  else if (flags & kNetworkAgentUpdateCheck)
    settings->userAgent.setString(u"Velmora Update Check");
  return 0;
}

QString EngineCookiesFor(const QString &url)
{
  const api::EntryPoints *engine = UsableEngine();
  if (!engine)
    return {};
  const std::u16string address = toU16(url);
  // The engine returns its cookie object as an integer; zero means it has nothing for this
  // address.
  const intptr_t object = engine->VLMGetCookies(address.c_str());
  if (!object)
    return {};
  const auto *cookies = reinterpret_cast<const VLMCookieObject *>(object);
  const QString text = cookies->text ? QString::fromUtf16(cookies->text) : QString();
  // QString::fromUtf16 has already copied the text, so the object can be freed before returning.
  engine->VLMFreeObject(object);
  return text;
}

void EngineStoreCookie(const QString &setCookie, const QString &url)
{
  const api::EntryPoints *engine = UsableEngine();
  if (!engine)
    return;
  // Both texts are kept in locals so their c_str pointers stay valid for the whole call.
  const std::u16string cookie = toU16(setCookie);
  const std::u16string address = toU16(url);
  engine->VLMSetCookie(cookie.c_str(), address.c_str());
}
