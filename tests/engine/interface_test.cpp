// The engine's interface as the editor binds it: entry points, handles, flags, global calls.
#include <dlfcn.h>

#include <string>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

class EngineInterface : public EngineTest {};

// RTLD_NOLOAD makes dlopen return the library only if the process already has it loaded, so a null
// here means the library at this path under its first file name is not the one loaded, and no
// second copy gets mapped.
TEST_F(EngineInterface, EveryEntryPointResolvesByName) {
  const std::string path = std::string(VLM_BIN_DIR) + "/" + api::kLibraryFileNames[0];
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  // Each name is checked with EXPECT rather than ASSERT, so one missing symbol does not hide the
  // others, and the streamed name tells which one failed.
  for (const char* name : api::kEntryPointNames) EXPECT_NE(dlsym(module, name), nullptr) << name;
  dlclose(module);  // drops only the reference taken here
}

TEST_F(EngineInterface, VersionAndUnsupportedEntryPoints) {
  EXPECT_EQ(e.VLMGetInteger3EZ(api::kGlobalVersion), 120110);
  EXPECT_NE(std::u16string(e.VLMGetString3W(api::kGlobalEngineVersionText)).find(u"12.0110"), std::u16string::npos);
  int32_t value = 77;
  // The out value is seeded with 77 so the next check can show that an unsupported getter returns
  // its error code without writing through the pointer.
  EXPECT_EQ(e.VLMGetInteger(1, 6000, &value), api::kErrUnsupported);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(e.VLMSpellCheck2W(0, 1, u"word", u"en", 0), api::kErrUnsupported);
  EXPECT_EQ(e.VLMOpenConfigurationEditor(0, 1, 0), api::kErrUnsupported);
  // Unsupported string getters answer with a null pointer instead of an error code, since their
  // return type is the text itself.
  EXPECT_EQ(e.VLMGetString8W(1, u"x"), nullptr);
}

TEST_F(EngineInterface, HandleLifeCycle) {
  // Both kinds of handle are positive and distinct, and an unknown kind number gets
  // kErrUnknownCode rather than a handle.
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  ASSERT_GT(config, 0);
  ASSERT_GT(job, 0);
  EXPECT_NE(config, job);
  EXPECT_EQ(e.VLMGetNewHandle(7), api::kErrUnknownCode);
  // Kinds answer only their own codes.
  EXPECT_EQ(e.VLMGetIntegerEZ(job, api::kJobKind), 6);
  // The job-kind code is refused on a configuration handle, while the configuration's own integer
  // code answers with its default value.
  EXPECT_EQ(e.VLMGetIntegerEZ(config, api::kJobKind), api::kErrUnknownCode);
  EXPECT_EQ(e.VLMGetIntegerEZ(config, api::kIntNetworkFlags), 0x7FFE);

  // Freeing succeeds once; after that the number is dead, so a second free, a read and a write on
  // it all return kErrBadHandle.
  EXPECT_EQ(e.VLMFreeHandle(job, 0), 0);
  EXPECT_EQ(e.VLMFreeHandle(job, 0), api::kErrBadHandle);
  EXPECT_EQ(e.VLMGetIntegerEZ(job, api::kJobKind), api::kErrBadHandle);
  EXPECT_EQ(e.VLMSetStringW(job, api::kJobTextLine, u"x"), api::kErrBadHandle);
  // A new handle never takes the number of a live one, nor (in practice) of one just freed.
  const int32_t next = e.VLMGetNewHandle(api::kHandleJob);
  EXPECT_NE(next, config);
  EXPECT_NE(next, job);
  EXPECT_EQ(e.VLMFreeHandle(next, 0), 0);
  EXPECT_EQ(e.VLMFreeHandle(config, 0), 0);
  // -1 is never issued, so freeing it is a bad handle.
  EXPECT_EQ(e.VLMFreeHandle(-1, 0), api::kErrBadHandle);
}

// Compares the four per-kind counts as one value, so a single EXPECT shows every count that moved.
TEST_F(EngineInterface, HandleCountsFollowTheLiveHandles) {
  struct Counts {
    int32_t all, configurations, jobs, results;
    bool operator==(const Counts&) const = default;
  };
  const auto counts = [&] {
    // The count for kHandleAnyKind is expected to equal the sum of the three kinds, which the
    // check on before asserts.
    return Counts{e.VLMGetNumberOfHandles(api::kHandleAnyKind), e.VLMGetNumberOfHandles(api::kHandleConfiguration),
                  e.VLMGetNumberOfHandles(api::kHandleJob), e.VLMGetNumberOfHandles(api::kHandleResult)};
  };
  // Handles held elsewhere in the process may already exist, so the test only compares differences
  // from this snapshot.
  const Counts before = counts();
  ASSERT_GE(before.configurations, 0);
  ASSERT_GE(before.jobs, 0);
  ASSERT_GE(before.results, 0);
  EXPECT_EQ(before.all, before.configurations + before.jobs + before.results);

  const int32_t config = newConfiguration();
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  e.VLMSetStringW(job, api::kJobTextLine, u"<p>x</p>");
  // Running a job makes a result handle, so one run leaves three new handles: with before = {a, c,
  // j, r} the expected counts are {a+3, c+1, j+1, r+1}.
  const int32_t result = e.VLMRunJob(0, config, job, 0);
  ASSERT_GT(result, 0);
  EXPECT_EQ(counts(), (Counts{before.all + 3, before.configurations + 1, before.jobs + 1, before.results + 1}));
  // Freeing the job leaves its result alive, so only the job count and the total drop by one.
  e.VLMFreeHandle(job, 0);
  EXPECT_EQ(counts(), (Counts{before.all + 2, before.configurations + 1, before.jobs, before.results + 1}));
  e.VLMFreeHandle(result, 0);
  e.VLMFreeHandle(config, 0);
  EXPECT_EQ(counts(), before);
  // An unknown kind number is an error for counting as it is for creating.
  EXPECT_EQ(e.VLMGetNumberOfHandles(7), api::kErrUnknownCode);
}

// Each row names a flag group and the mask of its bit; the trace name shows which row failed.
TEST_F(EngineInterface, FlagsAnswerZeroOrOneForAMask) {
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  struct Row {
    const char* name;
    int32_t group;
    uint32_t mask;
  } rows[] = {{"logging", api::kFlagLogging, api::kMaskLogging},
              {"offline", api::kFlagOffline, api::kMaskOffline},
              {"pause", api::kFlagDropPause, 1},
              {"accessibility", api::kFlagAccessibility, api::kMaskAccessibility},
              {"css", api::kFlagCssChecking, 1},
              {"script", api::kFlagScriptChecking, api::kMaskScriptChecking}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With a nonzero mask, VLMGetFlag answers 1 or 0 for whether the masked bits are set, not the
    // masked value itself.
    EXPECT_EQ(e.VLMSetFlag(config, row.group, row.mask, 1), 0);
    EXPECT_EQ(e.VLMGetFlag(config, row.group, row.mask), 1);
    // A zero mask reads the whole flag word, which must hold the bits just set; the cast lets it
    // be masked as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(e.VLMGetFlag(config, row.group, 0)) & row.mask, row.mask);  // the word
    EXPECT_EQ(e.VLMSetFlag(config, row.group, row.mask, 0), 0);
    EXPECT_EQ(e.VLMGetFlag(config, row.group, row.mask), 0);
  }
  // The logging toggle as the Options menu does it: read, invert bit 1, write.
  const int32_t answer = e.VLMGetFlag(config, api::kFlagLogging, api::kMaskLogging);
  EXPECT_EQ(e.VLMSetFlag(config, api::kFlagLogging, api::kMaskLogging, answer ^ 1), 0);
  EXPECT_EQ(e.VLMGetFlag(config, api::kFlagLogging, api::kMaskLogging), 1);

  // The group number 2000 is unknown; a zero mask is refused by the setter, though the getter
  // takes it as a read of the whole word.
  EXPECT_EQ(e.VLMGetFlag(config, 2000, 1), api::kErrUnknownCode);
  EXPECT_EQ(e.VLMSetFlag(config, api::kFlagLogging, 0, 1), api::kErrBadArgument);
  // A number that was never issued is a bad handle for flags too.
  EXPECT_EQ(e.VLMGetFlag(424242, api::kFlagLogging, 8), api::kErrBadHandle);
  e.VLMFreeHandle(config, 0);
}

// Handle -1 stands for no configuration: lookups answer from built-in tables, case-insensitively,
// and names the tables lack answer 0, including the empty name.
TEST_F(EngineInterface, LookupsWorkWithoutAConfigurationHandle) {
  struct Row {
    int32_t code;
    const char16_t* name;
    int32_t expected;
  } rows[] = {
      {api::kLookupTakesEndTag, u"p", 1},       {api::kLookupTakesEndTag, u"DIV", 1},
      {api::kLookupTakesEndTag, u"br", 0},      {api::kLookupTakesEndTag, u"IMG", 0},
      {api::kLookupTakesEndTag, u"", 0},        {api::kLookupTakesEndTag, u"my-widget", 1},
      {api::kLookupCssProperty, u"color", 1},   {api::kLookupCssProperty, u"Background-Color", 1},
      {api::kLookupCssProperty, u"colour", 0},  {api::kLookupCssProperty, u"", 0},
      {api::kLookupElement, u"table", 1},       {api::kLookupElement, u"TABLE", 1},
      {api::kLookupElement, u"blink2", 0},      {api::kLookupElement, u"!DOCTYPE", 0},
  };
  // The tag table answers 1 for the hyphenated custom name and 0 for empty elements such as br and
  // img.
  for (const Row& row : rows) {
    // utf8 turns the UTF-16 name into printable text for the failure message.
    EXPECT_EQ(e.VLMGetInteger4EZW(-1, row.code, row.name), row.expected) << row.code << " " << utf8(row.name);
  }
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  EXPECT_EQ(e.VLMGetInteger4EZW(config, api::kLookupElement, u"div"), 1);
  // A null name is a bad argument, unlike the empty string, which is answered 0.
  EXPECT_EQ(e.VLMGetInteger4EZW(config, api::kLookupElement, nullptr), api::kErrBadArgument);
  EXPECT_EQ(e.VLMGetInteger4EZW(config, 21999, u"div"), api::kErrUnknownCode);
  e.VLMFreeHandle(config, 0);
  // Once freed, the same number is refused even though -1 was accepted above: only a number that
  // is not a live handle, other than -1, counts as bad.
  EXPECT_EQ(e.VLMGetInteger4EZW(config, api::kLookupElement, u"div"), api::kErrBadHandle);
}

TEST_F(EngineInterface, GlobalCallsAsTheEditorMakesThem) {
  // The caller version is stored by the engine and read back as the same text.
  EXPECT_EQ(e.VLMSetString3W(api::kGlobalCallerVersion, u"12.0110"), 0);
  EXPECT_EQ(std::u16string(e.VLMGetString3W(api::kGlobalCallerVersion)), u"12.0110");
  // Global flags take a group and a bit but no handle; bit 4 set reads back as 1.
  EXPECT_EQ(e.VLMSetFlag2(api::kGlobalFlagGroup, 4, 1), 0);
  EXPECT_EQ(e.VLMGetFlag2(api::kGlobalFlagGroup, 4), 1);
  EXPECT_EQ(e.VLMSetInteger3(api::kGlobalOwnerWindow, 0), 0);
  EXPECT_EQ(e.VLMGetInteger3EZ(api::kGlobalHelpCookie), 0);
  // Asking for the day number makes the engine fill kGlobalDayNumber; the test checks only a lower
  // bound.
  EXPECT_EQ(e.VLMSetInteger3(api::kGlobalDayNumberRequest, 1), 0);
  EXPECT_GT(e.VLMGetInteger3EZ(api::kGlobalDayNumber), 700000);
  EXPECT_EQ(e.VLMSetInteger3(api::kGlobalFlushLog, 1), 0);
  // The update state is stored as given and read back unchanged.
  EXPECT_EQ(e.VLMSetInteger3(api::kGlobalUpdateState, 16), 0);
  EXPECT_EQ(e.VLMGetInteger3EZ(api::kGlobalUpdateState), 16);
  EXPECT_EQ(e.VLMSetPointer(api::kSpellService, 0), 0);
  // An unknown global code is an error code for setters and a null pointer for string getters.
  EXPECT_EQ(e.VLMSetInteger3(16999, 1), api::kErrUnknownCode);
  EXPECT_EQ(e.VLMGetString3W(17999), nullptr);

  const char16_t* names[] = {u"Error", u"Warning", u"Comment", u"Message"};
  // Message type numbers start at 1, so type indexes names at type - 1: type 1 is Error and type 2
  // is Warning.
  for (int32_t type = 1; type <= 4; ++type) EXPECT_EQ(std::u16string(e.VLMGetString6W(api::kTypeNames, type)), names[type - 1]);
  // One past the last type has no name and gives a null pointer.
  EXPECT_EQ(e.VLMGetString6W(api::kTypeNames, 5), nullptr);
  EXPECT_EQ(std::u16string(e.VLMGetString6W(api::kToolNames, 11)), u"Quick Quote Attribute Values");
}

}  // namespace
