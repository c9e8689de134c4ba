// Shared set-up of the document tests: the one QApplication, services whose settings a test
// sets, and temporary folders holding copies of fixture files.
#pragma once

#include "validation/documents/documentservices.h"

#include <filesystem>
#include <string>
#include <vector>

namespace doctest {

// Creates the QApplication on first use; deleted after the last test.
void ensureApplication();

// Services with plain settings a test changes; installed for the object's life.
class TestServices : public DocumentServices {
public:
  TestServices();
  ~TestServices() override;
  TestServices(const TestServices &) = delete;
  TestServices &operator=(const TestServices &) = delete;

  int lineBreakSetting = 1;
  int maxLineLength = 2000;
  std::u16string noExtensionId;
  uint32_t flags2V45 = 0;
  uint32_t editorFlags = 0x200000;
  std::vector<DocumentFileType> types;
  std::vector<TextEncodingEntry> encodings;
  std::vector<int> freedHandles;
  std::vector<int> refreshedResults; // result handles of documents whose pane was refreshed
  int tabNameUpdates = 0;

  int maxLineLengthToParse() override { return maxLineLength; }
  std::u16string noExtensionFileTypeId() override { return noExtensionId; }
  uint32_t interfaceFlags2V45() override { return flags2V45; }
  uint32_t editorFlags40() override { return editorFlags; }
  int saveFileFormat() override { return lineBreakSetting; }
  const std::vector<DocumentFileType> &fileTypes() override { return types; }
  const std::vector<TextEncodingEntry> &textEncodings() override { return encodings; }
  void freeResultHandle(int handle) override { freedHandles.push_back(handle); }
  int engineInteger(int handle, int code) override { return handle * 10000 + code; }
  void refreshResultsPane(fileinfoclass &document, unsigned flags) override;
  bool resultsListShowsOther(const fileinfoclass &) override { return otherShown; }
  void clearViewHighlights(fileinfoclass &) override { ++viewHighlightClears; }
  bool otherShown = false;         // the results list shows another document
  int viewHighlightClears = 0;
  void updateTabName(fileinfoclass &, unsigned) override { ++tabNameUpdates; }

private:
  DocumentServices *previous_;
};

// A fresh folder under the system temporary folder, removed with the object.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  const std::filesystem::path &path() const { return path_; }
  // Copies a fixture file (relative to the test data folder) in and returns the copy's path.
  std::filesystem::path copyFixture(const std::string &name) const;

private:
  std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path &path);
void writeBytes(const std::filesystem::path &path, const std::string &bytes);
std::u16string u16(const std::filesystem::path &path);
std::u16string u16(const char *utf8);

} // namespace doctest
