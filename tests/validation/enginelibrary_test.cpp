// Loading and binding the engine library: the file-name order, beside the program first, a
// missing entry point, and the version limit, with stand-in libraries built for these tests.
#include "validation/engine/enginelibrary.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

QString stubFolder(const char* variant) { return QStringLiteral(VLM_BIN_DIR "/enginestubs/") + QLatin1String(variant); }

// The "current" folder holds the first file name of the search order, so the path ending shows
// that name was tried first; this stub reports version 120110.
TEST(EngineLibrary, LoadsTheFirstNameBesideTheProgramAndBindsEverything) {
  vlm::EngineLibrary library;
  ASSERT_TRUE(library.load(stubFolder("current")));
  EXPECT_TRUE(library.loadedPath().endsWith(QStringLiteral("/current/vlmvalidatorliteV120.so")));
  EXPECT_EQ(library.bind(), 0);
  ASSERT_NE(library.entries().VLMGetInteger3EZ, nullptr);
  EXPECT_EQ(library.entries().VLMGetInteger3EZ(vlm::engineapi::kGlobalVersion), 120110);
  EXPECT_FALSE(library.isUsable()) << "not usable before the version is accepted";
  // Binding alone does not make the library usable: isUsable needs both a complete bind and
  // setAccepted(true).
  library.setAccepted(true);
  EXPECT_TRUE(library.isUsable());
}

TEST(EngineLibrary, OnlyTheSecondNamePresentIsLoaded) {
  vlm::EngineLibrary library;
  ASSERT_TRUE(library.load(stubFolder("second")));
  EXPECT_TRUE(library.loadedPath().endsWith(QStringLiteral("/second/vlmvalidator.so")));
  EXPECT_EQ(library.bind(), 0);
}

TEST(EngineLibrary, AMissingEntryPointLeavesTheLibraryUnusable) {
  vlm::EngineLibrary library;
  ASSERT_TRUE(library.load(stubFolder("incomplete")));
  // A missing entry point makes bind return -1, yet the library stays loaded and stays unusable
  // even after acceptance.
  EXPECT_EQ(library.bind(), -1);
  EXPECT_TRUE(library.isLoaded()) << "kept loaded";
  library.setAccepted(true);
  EXPECT_FALSE(library.isUsable());
  vlm::engineapi::EntryPoints table;
  // Binding from a null library handle fails with the same -1.
  EXPECT_EQ(BindEngineEntryPoints(nullptr, table), -1);
}

TEST(EngineLibrary, NoLibraryFile) {
  vlm::EngineLibrary library;
  // A folder without any library: load fails, isLoaded stays false, loadError carries a text, and
  // bind refuses with -1.
  EXPECT_FALSE(library.load(QDir::tempPath() + QStringLiteral("/no-engine-here")));
  EXPECT_FALSE(library.isLoaded());
  EXPECT_FALSE(library.loadError().isEmpty());
  EXPECT_EQ(library.bind(), -1);
}

TEST(EngineLibrary, VersionLimit) {
  struct Row {
    const char* variant;
    int version;
    bool tooOld;
    const char* shown;
  } rows[] = {{"old", 120059, true, "12.0059"}, {"oldest_accepted", 120060, false, "12.0060"}};
  for (const Row& row : rows) {
    vlm::EngineLibrary library;
    ASSERT_TRUE(library.load(stubFolder(row.variant))) << row.variant;
    ASSERT_EQ(library.bind(), 0);
    const int version = library.entries().VLMGetInteger3EZ(vlm::engineapi::kGlobalVersion);
    EXPECT_EQ(version, row.version);
    EXPECT_EQ(vlm::isEngineTooOld(version), row.tooOld);
    EXPECT_EQ(vlm::engineVersionText(version), QLatin1String(row.shown));
  }
}

}  // namespace
