// Loads the built engine library with dlopen and binds every entry point by its export name.
#include "engineclient.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <memory>

namespace enginetest {

namespace api = vlm::engineapi;

// The library is bound once, on the first call, and shared by every test. If dlopen fails, a test
// failure is recorded and default-constructed entry points are returned.
const api::EntryPoints& engine() {
  static const api::EntryPoints bound = [] {
    api::EntryPoints points;
    const std::string path = std::string(VLM_BIN_DIR) + "/" + api::kLibraryFileNames[0];
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // later call. RTLD_LOCAL keeps the engine's symbols out of the global namespace.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
      return points;
    }
// This expands once for each entry point listed by VLM_ENGINE_ENTRY_POINTS. An export that is not
// found leaves the pointer null, because dlsym returns null.
#define VLM_BIND(name, result, params) points.name = reinterpret_cast<name##Fn>(dlsym(module, #name));
    VLM_ENGINE_ENTRY_POINTS(VLM_BIND)
#undef VLM_BIND
    return points;
  }();
  return bound;
}

// The folder is made once with mkdtemp; if that fails, the path falls back to "/tmp".
std::string tempFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/vlm-engine-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

namespace {

std::unique_ptr<QApplication>& application() {
  static std::unique_ptr<QApplication> app;
  return app;
}

// The application ends with the test run, before the program's exit handlers run.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  // Destroys the QApplication after the last test but before static destruction, then deletes the
  // temporary folder.
  void TearDown() override {
    application().reset();
    QDir(QString::fromStdString(tempFolder())).removeRecursively();
  }
};
// Registering during static initialisation ensures gtest calls TearDown once all tests have run.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

// Runs only once. The XDG variables must be set before the QApplication is built, so that Qt and
// the engine use the temporary folders instead of the user's.
void prepareEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::string base = tempFolder();
  for (const char* sub : {"/config", "/data", "/runtime"}) QDir().mkpath(QString::fromStdString(base + sub));
  // Qt warns when XDG_RUNTIME_DIR is not owner-only (0700).
  QFile::setPermissions(QString::fromStdString(base + "/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  // Falls back to the offscreen platform so windows can open without a display; a platform already
  // chosen is kept.
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // These are static because QApplication needs argc and argv to stay valid for its whole
  // lifetime.
  static int argc = 1;
  static char name[] = "test_engine";
  static char* argv[] = {name, nullptr};
  application() = std::make_unique<QApplication>(argc, argv);
}

// Unlike linesOf, only LF breaks lines, and a trailing CR is dropped. A file ending in LF gives an
// empty last line, and an empty file gives one empty line.
std::vector<std::u16string> fixtureLines(const std::string& name) {
  QFile file(QString::fromStdString(std::string(VLM_TEST_DATA_DIR) + "/" + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  const QString text = QString::fromUtf8(file.readAll());
  std::vector<std::u16string> lines;
  for (const QString& line : text.split(u'\n')) {
    QString l = line;
    if (l.endsWith(u'\r')) l.chop(1);
    lines.push_back(l.toStdU16String());
  }
  return lines;
}

int32_t newConfiguration() {
  const auto& e = engine();
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  EXPECT_GT(config, 0);
  EXPECT_EQ(e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault), 0);
  return config;
}

int32_t validateLines(int32_t configuration, const std::vector<std::u16string>& lines, int32_t kind) {
  const auto& e = engine();
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  EXPECT_GT(job, 0);
  EXPECT_EQ(e.VLMSetInteger(job, api::kJobKind, kind), 0);
  // Setting the count to zero clears any lines first; each VLMSetStringW call then appends one
  // line.
  EXPECT_EQ(e.VLMSetInteger(job, api::kJobLines, 0), 0);
  for (const auto& line : lines) EXPECT_EQ(e.VLMSetStringW(job, api::kJobTextLine, line.c_str()), 0);
  EXPECT_EQ(e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1), 0);
  EXPECT_EQ(e.VLMSetStringW(job, api::kJobTextName, u"test document"), 0);
  const int32_t result = e.VLMRunJob(0, configuration, job, 0);
  EXPECT_EQ(e.VLMFreeHandle(job, 0), 0);
  return result;
}

// Messages are numbered from 1 to n. A null text becomes "<null>", so a missing text still shows
// up in comparisons.
std::vector<ReportedMessage> messagesOf(int32_t result) {
  const auto& e = engine();
  std::vector<ReportedMessage> out;
  const int32_t n = e.VLMGetIntegerEZ(result, api::kResultMessages);
  for (int32_t i = 1; i <= n; ++i) {
    const char16_t* text = e.VLMGetString2W(result, api::kTextMessage, i);
    out.push_back({e.VLMGetInteger2EZ(result, api::kMsgType, i), e.VLMGetInteger2EZ(result, api::kMsgLine, i),
                   e.VLMGetInteger2EZ(result, api::kMsgCharacter, i), e.VLMGetInteger2EZ(result, api::kMsgLength, i),
                   e.VLMGetInteger2EZ(result, api::kMsgChecker, i), text ? std::u16string(text) : u"<null>"});
  }
  return out;
}

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// Formats each message as type, line:character and text on its own indented line, for failure
// output.
std::string listMessages(const std::vector<ReportedMessage>& messages) {
  std::string all;
  for (const auto& m : messages)
    all += "\n  " + std::to_string(m.type) + " " + std::to_string(m.line) + ":" + std::to_string(m.character) + " " +
           utf8(m.text);
  return all;
}

}  // namespace enginetest
