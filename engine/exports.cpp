// The exported entry points: each one is a thin shell that never lets an exception cross into
// the caller and hands the work to the engine.
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/jobrunner.h"
#include "engine/core/paths.h"
#include "engine/store/configfile.h"
#include "engine/ui/display.h"
#include "engine/ui/optionsdialog.h"
#include "engine/vlmengineapi.h"
#include "engine/worker/htmlworker.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the rest of
// the library is built with hidden symbols, so a loader can look each one up by name.
#define VLM_EXPORT extern "C" __attribute__((visibility("default")))

namespace api = vlm::engineapi;
using vlmengine::Engine;

namespace {

// Any exception is caught here and turned into kErrInternal, so none reaches the caller through
// the C entry point; the result of f otherwise passes through unchanged.
template <typename F>
int32_t guarded(F&& f) {
  try {
    return f();
  } catch (...) {
    return api::kErrInternal;
  }
}

// The pointer-returning counterpart: an exception gives nullptr, the same value the unsupported
// text entries below return.
template <typename F>
const char16_t* guardedText(F&& f) {
  try {
    return f();
  } catch (...) {
    return nullptr;
  }
}

// The flag bits are tested in a fixed order, so Ask wins over Named and Named over Default when
// several are set, and none of them gives kErrBadArgument. The handle is checked first, so a bad
// handle reports kErrBadHandle even when no application exists.
int32_t loadConfiguration(intptr_t window, int32_t handle, int32_t flags) {
  vlmengine::Configuration* config = Engine::instance().configuration(handle);
  if (!config) return api::kErrBadHandle;
  QString path;
  if (flags & api::kConfigLoadAsk) {
    // The file chooser needs a widget application, so without one the call fails before any dialog
    // is shown.
    if (!vlmengine::haveWidgetApplication()) return api::kErrNoApplication;
    path = vlmengine::askConfigurationFile(window, QString::fromStdU16String(config->text(api::kTextConfigPath)));
    if (path.isEmpty()) return 1;  // cancelled: the loaded configuration stays
  } else if (flags & api::kConfigLoadNamed) {
    path = QString::fromStdU16String(config->text(api::kTextConfigPath));
  } else if (flags & api::kConfigLoadDefault) {
    path = vlmengine::defaultConfigurationPath();
    config->texts[api::kTextConfigPath] = path.toStdU16String();  // named in the failure report
  } else {
    return api::kErrBadArgument;
  }
  // loadConfigurationFile leaves the configuration as it was on failure, but in the Default case
  // the path text above has already been replaced.
  return vlmengine::loadConfigurationFile(path, *config) ? api::kOk : api::kErrFile;
}

}  // namespace

// ---- Handles, flags, integers, texts -------------------------------------------------------------

VLM_EXPORT int32_t VLMGetNewHandle(int32_t kind) {
  // Each wrapper forwards its arguments to the engine singleton and returns its status through
  // guarded, so one rule for exceptions applies to all of them.
  return guarded([&] { return Engine::instance().newHandle(kind); });
}
// The second argument is accepted for the declared signature but not used.
VLM_EXPORT int32_t VLMFreeHandle(int32_t handle, int32_t) {
  return guarded([&] { return Engine::instance().freeHandle(handle); });
}
VLM_EXPORT int32_t VLMGetNumberOfHandles(int32_t kind) {
  return guarded([&] { return Engine::instance().handleCount(kind); });
}
VLM_EXPORT int32_t VLMGetFlag(int32_t handle, int32_t group, uint32_t mask) {
  return guarded([&] { return Engine::instance().getFlag(handle, group, mask); });
}
VLM_EXPORT int32_t VLMSetFlag(int32_t handle, int32_t group, uint32_t mask, int32_t value) {
  return guarded([&] { return Engine::instance().setFlag(handle, group, mask, value); });
}
VLM_EXPORT int32_t VLMGetIntegerEZ(int32_t handle, int32_t code) {
  return guarded([&] { return Engine::instance().getInteger(handle, code); });
}
VLM_EXPORT int32_t VLMGetInteger2EZ(int32_t handle, int32_t code, int32_t index) {
  return guarded([&] { return Engine::instance().getIndexedInteger(handle, code, index); });
}
VLM_EXPORT int32_t VLMGetInteger4EZW(int32_t handle, int32_t code, const char16_t* name) {
  return guarded([&] { return Engine::instance().lookup(handle, code, name); });
}
VLM_EXPORT int32_t VLMSetInteger(int32_t handle, int32_t code, int32_t value) {
  return guarded([&] { return Engine::instance().setInteger(handle, code, value); });
}
VLM_EXPORT int32_t VLMSetInteger2(int32_t handle, int32_t code, int32_t index, int32_t value) {
  return guarded([&] { return Engine::instance().setIndexedInteger(handle, code, index, value); });
}
VLM_EXPORT const char16_t* VLMGetStringW(int32_t handle, int32_t code) {
  // Text getters go through guardedText, so a failure reaches the caller as nullptr rather than as
  // a status code.
  return guardedText([&] { return Engine::instance().getText(handle, code); });
}
VLM_EXPORT const char16_t* VLMGetString2W(int32_t handle, int32_t code, int32_t index) {
  return guardedText([&] { return Engine::instance().getIndexedText(handle, code, index); });
}
VLM_EXPORT int32_t VLMSetStringW(int32_t handle, int32_t code, const char16_t* text) {
  return guarded([&] { return Engine::instance().setText(handle, code, text); });
}
VLM_EXPORT int32_t VLMSetTextUtf8(int32_t handle, int32_t code, const char* text, intptr_t length) {
  return guarded([&] { return Engine::instance().setUtf8Text(handle, code, text, length); });
}

// ---- Global calls ----------------------------------------------------------------------------------

VLM_EXPORT int32_t VLMGetInteger3EZ(int32_t code) {
  return guarded([&] { return Engine::instance().getGlobalInteger(code); });
}
// The value is pointer-sized, unlike the per-handle setters, and is passed on unchanged.
VLM_EXPORT int32_t VLMSetInteger3(int32_t code, intptr_t value) {
  return guarded([&] { return Engine::instance().setGlobalInteger(code, value); });
}
VLM_EXPORT int32_t VLMGetFlag2(int32_t group, uint32_t mask) {
  return guarded([&] { return Engine::instance().getGlobalFlag(group, mask); });
}
VLM_EXPORT int32_t VLMSetFlag2(int32_t group, uint32_t mask, int32_t value) {
  return guarded([&] { return Engine::instance().setGlobalFlag(group, mask, value); });
}
VLM_EXPORT const char16_t* VLMGetString3W(int32_t code) {
  return guardedText([&] { return Engine::instance().getGlobalText(code); });
}
VLM_EXPORT const char16_t* VLMGetString6W(int32_t code, int32_t index) {
  return guardedText([&] { return Engine::instance().getGlobalIndexedText(code, index); });
}
VLM_EXPORT int32_t VLMSetString3W(int32_t code, const char16_t* text) {
  return guarded([&] { return Engine::instance().setGlobalText(code, text); });
}
VLM_EXPORT int32_t VLMSetPointer(int32_t code, intptr_t pointer) {
  return guarded([&] { return Engine::instance().setPointer(code, pointer); });
}

// ---- Configuration, options, jobs ------------------------------------------------------------------

VLM_EXPORT int32_t VLMReadFromRegistry(int32_t configuration, int32_t) {
  // The configuration handle goes to readSettings; the trailing argument is ignored.
  return guarded([&] { return Engine::instance().readSettings(configuration); });
}
VLM_EXPORT int32_t VLMWriteToRegistry(intptr_t, int32_t configuration, int32_t) {
  // The window argument and the trailing one are ignored; only the configuration handle reaches
  // writeSettings.
  return guarded([&] { return Engine::instance().writeSettings(configuration); });
}
VLM_EXPORT int32_t VLMHTMLConfiguration(intptr_t window, int32_t configuration, int32_t flags) {
  return guarded([&] {
    // Status 1 from a cancelled file chooser and every error code skip the early worker start
    // below.
    const int32_t loaded = loadConfiguration(window, configuration, flags);
    // HTML checks come next: the worker process starts now, so the first one need not wait for it.
    if (loaded == api::kOk) vlmengine::startHtmlWorkerAhead();
    return loaded;
  });
}
VLM_EXPORT int32_t VLMOpenValidatorOptions(intptr_t window, int32_t configuration, int32_t page) {
  return guarded([&] {
    vlmengine::Configuration* config = Engine::instance().configuration(configuration);
    if (!config) return api::kErrBadHandle;
    if (!vlmengine::haveWidgetApplication()) return api::kErrNoApplication;
    // The handle is checked before the application, so a bad handle always reports kErrBadHandle;
    // the dialog's own status is returned as it stands.
    return vlmengine::runOptionsDialog(vlmengine::ownerWidget(window), *config, page);
  });
}
VLM_EXPORT int32_t VLMRunJob(intptr_t, int32_t configuration, int32_t job, int32_t) {
  // The window and the last argument are dropped; runJob works only from the two handles.
  return guarded([&] { return vlmengine::runJob(configuration, job); });
}

// ---- Display and cookies ---------------------------------------------------------------------------

VLM_EXPORT int32_t VLMDisplayHelpW(intptr_t window, int32_t code, const char16_t* text, int32_t flags) {
  return guarded([&] { return vlmengine::displayHelp(window, code, text, flags); });
}
VLM_EXPORT int32_t VLMDisplayMessage(intptr_t window, int32_t code, int32_t flags) {
  return guarded([&] { return vlmengine::displayMessage(window, code, flags); });
}
VLM_EXPORT int32_t VLMSetCookie(const char16_t* cookie, const char16_t* url) {
  return guarded([&] { return Engine::instance().setCookie(cookie, url); });
}
// Written out instead of using guarded, since the result is pointer-sized and guarded returns
// int32_t; an exception gives 0.
VLM_EXPORT intptr_t VLMGetCookies(const char16_t* url) {
  try {
    return Engine::instance().getCookies(url);
  } catch (...) {
    return 0;
  }
}
VLM_EXPORT int32_t VLMFreeObject(intptr_t object) {
  return guarded([&] { return Engine::instance().freeObject(object); });
}

// ---- Entry points kept for binding only: they answer "unsupported" and touch nothing --------------

VLM_EXPORT int32_t VLMHandle(int32_t) { return api::kErrUnsupported; }
// Keeps the narrow-string form of the help call for binding; VLMDisplayHelpW is the one that does
// the work.
VLM_EXPORT int32_t VLMDisplayHelp(intptr_t, int32_t, const char*, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger4W(int32_t, int32_t, const char16_t*, int32_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger5W(int32_t, int32_t, int32_t, const char16_t*, int32_t*) {
  return api::kErrUnsupported;
}
VLM_EXPORT int32_t VLMGetInteger5EZW(int32_t, int32_t, int32_t, const char16_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger(int32_t, int32_t, int32_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger2(int32_t, int32_t, int32_t, int32_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger3(int32_t, int32_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger6(int32_t, int32_t, int32_t, int32_t, int32_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger6EZ(int32_t, int32_t, int32_t, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger7(int32_t, int32_t, int32_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMGetInteger7EZ(int32_t, int32_t) { return api::kErrUnsupported; }
// Unsupported entries that return text give nullptr, since a pointer cannot carry kErrUnsupported.
VLM_EXPORT const char16_t* VLMGetString4W(int32_t, int32_t, const char16_t*) { return nullptr; }
VLM_EXPORT const char16_t* VLMGetString5W(int32_t, int32_t, int32_t, int32_t) { return nullptr; }
VLM_EXPORT const char16_t* VLMGetString8W(int32_t, const char16_t*) { return nullptr; }
VLM_EXPORT int32_t VLMOpenConfigurationEditor(intptr_t, int32_t, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSetFlag6(int32_t, int32_t, int32_t, uint32_t, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSetInteger4W(int32_t, int32_t, const char16_t*, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSetInteger6(int32_t, int32_t, int32_t, int32_t, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSetString2W(int32_t, int32_t, int32_t, const char16_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSetString7W(int32_t, int32_t, const char16_t*, const char16_t*) {
  return api::kErrUnsupported;
}
VLM_EXPORT int32_t VLMSetString8W(int32_t, const char16_t*, const char16_t*) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSpellCheck(intptr_t, int32_t, const char*, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSpellCheck2(intptr_t, int32_t, int32_t, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSpellCheckW(intptr_t, int32_t, const char16_t*, int32_t) { return api::kErrUnsupported; }
VLM_EXPORT int32_t VLMSpellCheck2W(intptr_t, int32_t, const char16_t*, const char16_t*, int32_t) {
  return api::kErrUnsupported;
}

// Every definition above has exactly the type the shared header declares for the loader.
#define VLM_CHECK_ENTRY_TYPE(name, result, params) \
  static_assert(std::is_same_v<decltype(&name), name##Fn>, #name " does not match vlmengineapi.h");
// The header's entry list is expanded once per entry into a static_assert that the address of the
// defined function has exactly the matching name##Fn type, so a changed parameter or result type
// fails the build instead of breaking the loader's call.
VLM_ENGINE_ENTRY_POINTS(VLM_CHECK_ENTRY_TYPE)
#undef VLM_CHECK_ENTRY_TYPE
