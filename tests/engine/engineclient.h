// Loads the built engine library with dlopen and binds every entry point by its export name,
// the way the editor does, for the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/vlmengineapi.h"

namespace enginetest {

// The bound library of this test run (loaded once, kept loaded until exit).
const vlm::engineapi::EntryPoints& engine();

// Sets the engine's per-user folders to fresh temporary ones and starts a QApplication
// (offscreen), once per run; call before the first engine call.
void prepareEnvironment();
std::string tempFolder();

// Reads a fixture as UTF-8 lines (split at LF, CR removed) as the editor supplies them.
std::vector<std::u16string> fixtureLines(const std::string& name);

// Runs a job over supplied lines; returns the result handle (or the negative answer).
int32_t validateLines(int32_t configuration, const std::vector<std::u16string>& lines, int32_t kind);
// A fresh configuration handle with the default configuration file loaded.
int32_t newConfiguration();

struct ReportedMessage {
  int32_t type, line, character, length, checker;
  std::u16string text;
};
std::vector<ReportedMessage> messagesOf(int32_t result);
// One line per message ("type line:character text"), for failure output.
std::string listMessages(const std::vector<ReportedMessage>& messages);

std::string utf8(const std::u16string& text);

}  // namespace enginetest

namespace enginetest {

// Base of every engine test: environment ready, library bound.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareEnvironment();
    ASSERT_NE(engine().VLMRunJob, nullptr) << "engine library not bound";
  }
  const vlm::engineapi::EntryPoints& e = engine();
};

}  // namespace enginetest
