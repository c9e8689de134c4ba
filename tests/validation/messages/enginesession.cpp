/*
 * Loads the built engine library once per test process and hands out its entry points, after
 * pointing the per-user config, data and runtime folders at a private temporary folder and
 * starting the Qt test application. A default configuration handle is made on first use and shared
 * by every later validation. validateLines builds a job from the given lines, runs it against that
 * configuration and returns the result handle, which the caller must free. A registered global
 * environment removes the temporary folder after all tests.
 */
#include "enginesession.h"

#include "app/qttestapp.h"
#include "validation/engine/enginelibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace validationtest {

namespace api = vlm::engineapi;

namespace {

std::string tempFolder()
{
  // Made once per process and reused by every caller; if mkdtemp fails the folder falls back to
  // /tmp itself.
  static const std::string folder = [] {
    char pattern[] = "/tmp/vlm-validation-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

class FolderEnvironment : public testing::Environment {
public:
  void TearDown() override { QDir(QString::fromStdString(tempFolder())).removeRecursively(); }
};
// The variable exists only to register the environment during static initialisation; gtest owns
// the environment it is given.
const testing::Environment *const registered = testing::AddGlobalTestEnvironment(new FolderEnvironment);

void prepare()
{
  // Runs once; the environment variables are set before the Qt application starts so that it and
  // the engine see the private folders.
  static bool done = false;
  if (done)
    return;
  done = true;
  const std::string base = tempFolder();
  for (const char *sub : {"/config", "/data", "/runtime"})
    QDir().mkpath(QString::fromStdString(base + sub));
  // The runtime folder gets owner-only access, the mode expected of a per-user runtime folder,
  // before it is exported.
  QFile::setPermissions(QString::fromStdString(base + "/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  ensureQtTestApp();
}

} // namespace

const api::EntryPoints &engine()
{
  prepare();
  static vlm::EngineLibrary library;
  static const bool bound = [] {
    // If loading or binding fails the current test is marked failed, and later callers still
    // receive the unbound entries without another attempt.
    if (!library.load(QStringLiteral(VLM_BIN_DIR)) || library.bind() != 0) {
      ADD_FAILURE() << "engine library not loaded from " VLM_BIN_DIR;
      return false;
    }
    // Accepted without any version check, so isUsable holds for the real engine.
    library.setAccepted(true);
    return true;
  }();
  (void)bound;
  return library.entries();
}

int configuration()
{
  static const int handle = [] {
    const api::EntryPoints &e = engine();
    const int config = e.VLMGetNewHandle(api::kHandleConfiguration);
    EXPECT_GT(config, 0);
    EXPECT_EQ(e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault), 0);
    return config;
  }();
  return handle;
}

int validateLines(const std::vector<std::u16string> &lines)
{
  const api::EntryPoints &e = engine();
  const int config = configuration();
  // Each validation uses a fresh job handle, freed right after the run; only the result handle
  // outlives it.
  const int job = e.VLMGetNewHandle(api::kHandleJob);
  EXPECT_EQ(e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate), 0);
  // The line count is set to zero first, then one kJobTextLine call appends each line in order.
  EXPECT_EQ(e.VLMSetInteger(job, api::kJobLines, 0), 0);
  for (const auto &line : lines)
    e.VLMSetStringW(job, api::kJobTextLine, line.c_str());
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  e.VLMSetStringW(job, api::kJobTextName, u"test document");
  const int result = e.VLMRunJob(0, config, job, 0);
  e.VLMFreeHandle(job, 0);
  return result;
}

std::vector<std::u16string> fixtureLines(const std::string &name)
{
  QFile file(QString::fromStdString(std::string(VLM_TEST_DATA_DIR) + "/" + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  std::vector<std::u16string> lines;
  // Splits on LF and chops a trailing CR, so CRLF and LF files give the same lines; a final
  // newline leaves an empty last piece that is dropped below, e.g. "a\nb\n" gives {"a", "b"}.
  for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.endsWith(u'\r'))
      line.chop(1);
    lines.push_back(line.toStdU16String());
  }
  if (!lines.empty() && lines.back().empty())
    lines.pop_back();
  return lines;
}

} // namespace validationtest
