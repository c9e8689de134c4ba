// Fuzz target: one engine job on any text, loaded and bound as the editor binds the library. The
// first byte picks the job kind (page, style sheet or script), the accessibility option (bit 2)
// and the hand-over (bit 3): the whole text's raw bytes as the editor sends them (VLMSetTextUtf8,
// invalid UTF-8 and all) or UTF-16 lines. A page that stops the HTML check (libtidy failed in the
// engine's worker process) is no fault of the editor's; with VLM_FUZZ_STOPPED_DIR set, such inputs
// are written there, to be kept as regression cases.
#include <dlfcn.h>

#include <QApplication>
#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vlmengineapi.h"
#include "fuzzsupport.h"

namespace api = vlm::engineapi;

namespace {

struct Engine {
  api::EntryPoints e;
  int32_t configuration = -1;
  QApplication* application = nullptr;  // lives as long as the process: the engine's dialogs need it

  Engine() {
    const std::string base = fuzzsupport::scratchFolder();
    for (const char* sub : {"/config", "/data", "/runtime"}) std::filesystem::create_directories(base + sub);
    std::filesystem::permissions(base + "/runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "enginejob_fuzz";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);

    const std::string path = std::string(VLM_BIN_DIR) + "/" + api::kLibraryFileNames[0];
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) std::abort();
#define VLM_BIND(name, result, params) \
  e.name = reinterpret_cast<name##Fn>(dlsym(module, #name)); \
  if (!e.name) std::abort();
    VLM_ENGINE_ENTRY_POINTS(VLM_BIND)
#undef VLM_BIND
    configuration = e.VLMGetNewHandle(api::kHandleConfiguration);
    if (configuration <= 0 || e.VLMHTMLConfiguration(0, configuration, api::kConfigLoadDefault) != 0) std::abort();
  }
};

Engine& engine() {
  static Engine bound;
  return bound;
}

// Writes an input that stopped the HTML check to VLM_FUZZ_STOPPED_DIR, named by its size and hash.
void keepStopped(const uint8_t* data, size_t size) {
  const char* folder = std::getenv("VLM_FUZZ_STOPPED_DIR");
  if (!folder || !*folder) return;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::string name = std::string(folder) + "/stopped-" + std::to_string(size) + "-" +
                           std::to_string(qHash(bytes)) + ".bin";
  if (FILE* file = std::fopen(name.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& bound = engine();
  const api::EntryPoints& e = bound.e;
  static const int32_t kKinds[] = {api::kJobKindValidate, api::kJobKindValidate, api::kJobKindCss,
                                   api::kJobKindScript};
  const uint8_t selector = size > 0 ? data[0] : 0;
  const int32_t kind = kKinds[selector & 3];
  e.VLMSetFlag(bound.configuration, api::kFlagAccessibility, api::kMaskAccessibility, (selector & 4) ? 1 : 0);

  const char* bytes = size > 0 ? reinterpret_cast<const char*>(data + 1) : "";
  const size_t length = size > 0 ? size - 1 : 0;
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  if (job <= 0) std::abort();
  e.VLMSetInteger(job, api::kJobKind, kind);
  if (selector & 8) {
    // The editor hands its whole text over in UTF-8, as its buffer holds it.
    if (e.VLMSetTextUtf8(job, api::kJobTextDocument, bytes, static_cast<intptr_t>(length)) != 0) std::abort();
  } else {
    // Line by line (UTF-16, without line ends), as for an older engine.
    const QString text = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
    for (const QString& line : text.split(u'\n')) e.VLMSetStringW(job, api::kJobTextLine, line.toStdU16String().c_str());
  }
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  e.VLMSetStringW(job, api::kJobTextName, u"fuzz input");
  const int32_t result = e.VLMRunJob(0, bound.configuration, job, 0);
  e.VLMFreeHandle(job, 0);
  if (result > 0) {
    // Every message must be readable, with a position inside the text it was given.
    const int32_t n = e.VLMGetIntegerEZ(result, api::kResultMessages);
    bool stopped = false;
    for (int32_t i = 1; i <= n; ++i) {
      const char16_t* message = e.VLMGetString2W(result, api::kTextMessage, i);
      if (!message) std::abort();
      stopped = stopped || std::u16string_view(message).starts_with(u"The HTML check stopped");
      e.VLMGetInteger2EZ(result, api::kMsgLine, i);
      e.VLMGetInteger2EZ(result, api::kMsgCharacter, i);
    }
    if (stopped) keepStopped(data, size);
    e.VLMFreeHandle(result, 0);
  }
  return 0;
}
