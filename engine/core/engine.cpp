// The engine's state for the life of the library: the handle table, the global settings and
// the answers of every get and set entry point.
#include "engine/core/engine.h"

#include <cstring>
#include <limits>

#include <QFile>

#include "engine/checks/html/htmlcheck.h"
#include "engine/checks/tables.h"
#include "engine/core/jobtext.h"
#include "engine/core/paths.h"
#include "engine/core/textutil.h"
#include "engine/store/settingsfile.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

// Inclusive ranges of 11 groups each. Any group outside them is answered with an unknown code.
constexpr int32_t kFirstJobFlagGroup = 2000, kLastJobFlagGroup = 2010;
constexpr int32_t kFirstGlobalFlagGroup = 26000, kLastGlobalFlagGroup = 26010;

// The day this engine was released, as the update check counts days:
// truncate(year * 365.24 + month * 30.44 + day + 0.5).
constexpr int32_t kReleaseYear = 2026, kReleaseMonth = 12, kReleaseDay = 1;
// The cast truncates the double sum toward zero, so the +0.5 rounds it. getGlobalInteger returns
// this value for the day-number code.
int32_t releaseDayNumber() {
  return static_cast<int32_t>(kReleaseYear * 365.24 + kReleaseMonth * 30.44 + kReleaseDay + 0.5);
}

// The index of getGlobalIndexedText is the type code itself. Any other value gives nullptr.
const char16_t* typeName(int32_t type) {
  switch (type) {
    case kTypeError: return u"Error";
    case kTypeWarning: return u"Warning";
    case kTypeComment: return u"Comment";
    case kTypeMessage: return u"Message";
    default: return nullptr;
  }
}

// Tool numbers that are not listed, such as 6 to 10, give nullptr.
const char16_t* toolName(int32_t tool) {
  switch (tool) {
    case 1: return u"Quick Lowercase Tags";
    case 2: return u"Quick Uppercase Tags";
    case 3: return u"Quick Remove Tags/Extract Text";
    case 4: return u"Template";
    case 5: return u"Convert Text File Format";
    case 11: return u"Quick Quote Attribute Values";
    default: return nullptr;
  }
}

// Any checker other than these three is reported as "Engine".
const char16_t* checkerName(Checker checker) {
  switch (checker) {
    case Checker::Html: return u"HTML";
    case Checker::Css: return u"CSS";
    case Checker::Script: return u"Script";
    default: return u"Engine";
  }
}

bool isConfigFlagGroup(int32_t g) { return g >= api::kFirstConfigFlagGroup && g <= api::kLastConfigFlagGroup; }
bool isJobFlagGroup(int32_t g) { return g >= kFirstJobFlagGroup && g <= kLastJobFlagGroup; }

// With mask 0, the whole word comes back with its sign bit cleared, so the answer is never
// negative. Otherwise the answer is 1 if any masked bit is set. For word 0x80000005: mask 0 gives
// 5, mask 4 gives 1, mask 2 gives 0.
int32_t answerFlag(uint32_t word, uint32_t mask) {
  if (mask == 0) return static_cast<int32_t>(word & 0x7FFFFFFF);
  return (word & mask) != 0 ? 1 : 0;
}

// A group not yet in the map starts at 0 through operator[]. For word 0b1010 and mask 0b0110,
// value 1 gives 0b1110 and value 0 gives 0b1000.
int32_t changeFlag(std::map<int32_t, uint32_t>& words, int32_t group, uint32_t mask, int32_t value) {
  if (mask == 0 || (mask & 0x80000000u) != 0) return api::kErrBadArgument;  // the sign bit stays clear
  uint32_t& word = words[group];
  word = value ? (word | mask) : (word & ~mask);
  return api::kOk;
}

// Configuration texts the caller may not set: they describe the loaded file or the engine.
bool isReadOnlyConfigText(int32_t code) {
  // setText checks these only after it has found the code present, so a read-only text gets a
  // bad-argument answer, not an unknown code.
  return code == api::kTextConfigVersion || code == api::kTextConfigName || code == api::kTextHelpFolder ||
         code == api::kTextSettingsPath;
}

}  // namespace

// The checker library's version is UTF-8 and is converted before it is appended.
std::u16string engineVersionText() {
  return u"Velmora Lite validator engine 12.0110 (libtidy " + fromUtf8(checkerLibraryVersion()) + u")";
}

// A function-local static: it is made on first use and destroyed when the program exits.
Engine& Engine::instance() {
  static Engine engine;
  return engine;
}

// Frees the cookie objects handed out by getCookies that were never returned through freeObject.
Engine::~Engine() {
  for (VLMCookieObject* object : cookieObjects_) {
    delete[] object->text;
    delete object;
  }
}

// ---- Handles ----------------------------------------------------------------------------------

Engine::Entry* Engine::entry(int32_t handle) {
  // The pointer into the unordered_map stays valid across later inserts and is lost only when this
  // handle is erased.
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

int32_t Engine::allocate(Entry e) {
  // Numbers count up and wrap; a number still in use is skipped, so a live handle is never reissued.
  while (handles_.count(nextHandle_)) nextHandle_ = nextHandle_ == std::numeric_limits<int32_t>::max() ? 1 : nextHandle_ + 1;
  // After the loop, nextHandle_ names a number no live entry holds.
  const int32_t handle = nextHandle_;
  // Steps past the number just issued, wrapping from the int32 maximum to 1, so issued handles are
  // always positive.
  nextHandle_ = nextHandle_ == std::numeric_limits<int32_t>::max() ? 1 : nextHandle_ + 1;
  handles_.emplace(handle, std::move(e));
  return handle;
}

// A configuration starts as a copy of the defaults. Results can only come from addResult, so
// asking for any other kind is an unknown code.
int32_t Engine::newHandle(int32_t kind) {
  Entry e;
  e.kind = kind;
  if (kind == api::kHandleConfiguration) {
    e.configuration = std::make_unique<Configuration>(defaultConfiguration());
  } else if (kind == api::kHandleJob) {
    e.job = std::make_unique<Job>();
  } else {
    return api::kErrUnknownCode;
  }
  return allocate(std::move(e));
}

int32_t Engine::addResult(std::unique_ptr<Result> result) {
  Entry e;
  e.kind = api::kHandleResult;
  e.result = std::move(result);
  return allocate(std::move(e));
}

// Erasing destroys the owned object. Pointers taken earlier from configuration(), job() or
// result() for this handle must not be used after this.
int32_t Engine::freeHandle(int32_t handle) { return handles_.erase(handle) ? api::kOk : api::kErrBadHandle; }

// The kind is checked first, so an unknown kind gives an error, not a count of 0.
int32_t Engine::handleCount(int32_t kind) const {
  if (kind != api::kHandleAnyKind && kind != api::kHandleConfiguration && kind != api::kHandleJob &&
      kind != api::kHandleResult) {
    return api::kErrUnknownCode;
  }
  int32_t count = 0;
  for (const auto& [handle, e] : handles_)
    if (kind == api::kHandleAnyKind || e.kind == kind) ++count;
  return count;
}

// These give null both for an unknown handle and for a handle of another kind.
Configuration* Engine::configuration(int32_t handle) {
  Entry* e = entry(handle);
  return e ? e->configuration.get() : nullptr;
}
Job* Engine::job(int32_t handle) {
  Entry* e = entry(handle);
  return e ? e->job.get() : nullptr;
}
Result* Engine::result(int32_t handle) {
  Entry* e = entry(handle);
  return e ? e->result.get() : nullptr;
}

// ---- Flags ------------------------------------------------------------------------------------

int32_t Engine::getFlag(int32_t handle, int32_t group, uint32_t mask) {
  // The kind is told apart by which pointer is set. An entry with neither a configuration nor a
  // job is taken as a result.
  Entry* e = entry(handle);
  if (!e) return api::kErrBadHandle;
  if (e->configuration) {
    if (!isConfigFlagGroup(group)) return api::kErrUnknownCode;
    return answerFlag(e->configuration->flagWord(group), mask);
  }
  if (e->job) {
    if (!isJobFlagGroup(group)) return api::kErrUnknownCode;
    const auto it = e->job->flags.find(group);
    // A job group never set reads as 0.
    return answerFlag(it == e->job->flags.end() ? 0 : it->second, mask);
  }
  const Result& r = *e->result;
  switch (group) {
    case api::kResultFlagsOutput: return answerFlag(r.outputFlags, mask);
    case api::kResultFlagsError: return answerFlag(r.errorFlags, mask);
    case api::kResultFlags: return answerFlag(r.flagWord, mask);
    default: return api::kErrUnknownCode;
  }
}

int32_t Engine::setFlag(int32_t handle, int32_t group, uint32_t mask, int32_t value) {
  Entry* e = entry(handle);
  if (!e) return api::kErrBadHandle;
  // Result flags can only be read. Setting them, or using a group of the wrong kind, gives an
  // unknown code.
  if (e->configuration && isConfigFlagGroup(group)) return changeFlag(e->configuration->flags, group, mask, value);
  if (e->job && isJobFlagGroup(group)) return changeFlag(e->job->flags, group, mask, value);
  return api::kErrUnknownCode;
}

// ---- Integers -----------------------------------------------------------------------------------

int32_t Engine::getInteger(int32_t handle, int32_t code) {
  Entry* e = entry(handle);
  if (!e) return api::kErrBadHandle;
  if (e->configuration) {
    // Only codes already in the configuration's integer map can be answered.
    const auto it = e->configuration->integers.find(code);
    return it == e->configuration->integers.end() ? api::kErrUnknownCode : it->second;
  }
  if (e->job) {
    const Job& j = *e->job;
    switch (code) {
      case api::kJobKind: return j.kind;
      case api::kJobLines:
        // A job given as one UTF-8 text counts its lines through JobText. A job given line by line
        // counts the stored lines.
        return static_cast<int32_t>(j.hasText ? JobText(j.text).lineCount() : j.lines.size());
      case api::kJobMode: return j.mode;
      case api::kJobCodePage: return j.codePage;
      default: return api::kErrUnknownCode;
    }
  }
  const Result& r = *e->result;
  switch (code) {
    case api::kResultErrors: return r.count(kTypeError);
    case api::kResultWarnings: return r.count(kTypeWarning);
    // -1 tells "no output" apart from output with zero lines.
    case api::kResultOutputLines: return r.hasOutput ? static_cast<int32_t>(r.outputLines.size()) : -1;
    case api::kResultMessages: return static_cast<int32_t>(r.messages.size());
    case api::kResultComments: return r.count(kTypeComment);
    case api::kResultPlainMessages:
    case api::kResultMessageCount: return r.count(kTypeMessage);
    case api::kResultCommentCount: return r.count(kTypeComment);
    case api::kResultJobKind: return r.jobKind;
    case api::kResultInputLines: return r.inputLines;
    case api::kResultMilliseconds: return r.milliseconds;
    default: return api::kErrUnknownCode;
  }
}

int32_t Engine::getIndexedInteger(int32_t handle, int32_t code, int32_t index) {
  Result* r = result(handle);
  // For a configuration or job handle, the index is ignored and the call behaves as getInteger.
  if (!r) return entry(handle) ? getInteger(handle, code) : api::kErrBadHandle;
  if (code == api::kResultToolCount) return index == 0 ? r->toolCount : api::kErrBadArgument;
  // This range check relies on the message codes running without gaps from kMsgType to
  // kMsgCategory.
  if (code < api::kMsgType || code > api::kMsgCategory) return api::kErrUnknownCode;
  // Messages are indexed from 1.
  if (index < 1 || static_cast<size_t>(index) > r->messages.size()) return api::kErrBadArgument;
  const Message& m = r->messages[static_cast<size_t>(index) - 1];
  switch (code) {
    case api::kMsgType: return m.type;
    case api::kMsgLine: return m.line;
    case api::kMsgCharacter: return m.character;
    case api::kMsgLength: return m.length;
    case api::kMsgCheckerCode: return m.checkerCode;
    case api::kMsgChecker: return static_cast<int32_t>(m.checker);
    case api::kMsgOriginalLine: return m.originalLine;
    case api::kMsgCategory: return static_cast<int32_t>(m.category);
    default: return api::kErrUnknownCode;
  }
}

int32_t Engine::setInteger(int32_t handle, int32_t code, int32_t value) {
  Entry* e = entry(handle);
  if (!e) return api::kErrBadHandle;
  if (e->configuration) {
    switch (code) {
      // The error and warning limits must be at least 1, while network flags take any value. A
      // code accepted here is added to the map even if it was not present before.
      case api::kIntMaxErrors:
      case api::kIntMaxWarnings:
        if (value < 1) return api::kErrBadArgument;
        break;
      case api::kIntNetworkFlags: break;
      default: return api::kErrUnknownCode;
    }
    e->configuration->integers[code] = value;
    return api::kOk;
  }
  if (e->job) {
    Job& j = *e->job;
    switch (code) {
      case api::kJobKind: j.kind = value; return api::kOk;
      // Only 0 is accepted. It empties both forms of input: the lines and the UTF-8 text.
      case api::kJobLines:
        if (value != 0) return api::kErrBadArgument;
        j.lines.clear();
        j.text.clear();
        j.hasText = false;
        return api::kOk;
      case api::kJobMode: j.mode = value; return api::kOk;
      case api::kJobCodePage: j.codePage = value; return api::kOk;
      default: return api::kErrUnknownCode;
    }
  }
  return api::kErrUnknownCode;
}

// The only thing that can change in a result is a message's line, and only to a value of 0 or
// more.
int32_t Engine::setIndexedInteger(int32_t handle, int32_t code, int32_t index, int32_t value) {
  Result* r = result(handle);
  if (!r) return entry(handle) ? api::kErrUnknownCode : api::kErrBadHandle;
  if (code != api::kMsgLine) return api::kErrUnknownCode;
  if (index < 1 || static_cast<size_t>(index) > r->messages.size() || value < 0) return api::kErrBadArgument;
  r->messages[static_cast<size_t>(index) - 1].line = value;
  return api::kOk;
}

int32_t Engine::lookup(int32_t handle, int32_t code, const char16_t* name) {
  // Handle -1 lets a lookup run without a configuration. `name` is read up to its NUL terminator.
  if (handle != -1 && !configuration(handle)) return api::kErrBadHandle;
  if (!name) return api::kErrBadArgument;
  const std::u16string_view n(name);
  switch (code) {
    case api::kLookupTakesEndTag: return elementTakesEndTag(n) ? 1 : 0;
    case api::kLookupCssProperty: return isKnownCssProperty(n) ? 1 : 0;
    case api::kLookupElement: return isKnownElement(n) ? 1 : 0;
    default: return api::kErrUnknownCode;
  }
}

// ---- Texts --------------------------------------------------------------------------------------

const char16_t* Engine::getText(int32_t handle, int32_t code) {
  // The pointer points into the stored string. It is valid until that text is set again or the
  // handle is freed. Result handles have no plain texts.
  Entry* e = entry(handle);
  if (!e) return nullptr;
  if (e->configuration) {
    const auto it = e->configuration->texts.find(code);
    return it == e->configuration->texts.end() ? nullptr : it->second.c_str();
  }
  if (e->job) {
    switch (code) {
      case api::kJobTextName: return e->job->name.c_str();
      case api::kJobTextAddress: return e->job->address.c_str();
      case api::kJobTextCharset: return e->job->charset.c_str();
      case api::kJobTextContentType: return e->job->contentType.c_str();
      default: return nullptr;
    }
  }
  return nullptr;
}

const char16_t* Engine::getIndexedText(int32_t handle, int32_t code, int32_t index) {
  Result* r = result(handle);
  if (!r) return nullptr;
  if (code == api::kTextOutputLine) {
    // Output lines are indexed from 0, unlike messages, which start at 1.
    if (!r->hasOutput || index < 0 || static_cast<size_t>(index) >= r->outputLines.size()) return nullptr;
    return r->outputLines[static_cast<size_t>(index)].c_str();
  }
  if (index < 1 || static_cast<size_t>(index) > r->messages.size()) return nullptr;
  const Message& m = r->messages[static_cast<size_t>(index) - 1];
  if (code == api::kTextMessage) return m.text.c_str();
  if (code == api::kTextMessageChecker) return checkerName(m.checker);
  return nullptr;
}

int32_t Engine::setText(int32_t handle, int32_t code, const char16_t* text) {
  Entry* e = entry(handle);
  if (!e) return api::kErrBadHandle;
  if (!text) return api::kErrBadArgument;
  if (e->configuration) {
    auto& texts = e->configuration->texts;
    // Only codes already present in the configuration's map can be set.
    if (!texts.count(code)) return api::kErrUnknownCode;
    if (isReadOnlyConfigText(code)) return api::kErrBadArgument;
    texts[code] = text;
    return api::kOk;
  }
  if (e->job) {
    Job& j = *e->job;
    switch (code) {
      case api::kJobTextName: j.name = text; return api::kOk;
      case api::kJobTextLine:
        if (j.hasText) {  // the whole text given before becomes the first lines
          j.lines = JobText(j.text).lines();
          j.text.clear();
          j.hasText = false;
        }
        // Each line given this way is appended after the ones before it.
        j.lines.emplace_back(text);
        return api::kOk;
      case api::kJobTextAddress: j.address = text; return api::kOk;
      case api::kJobTextCharset: j.charset = text; return api::kOk;
      case api::kJobTextContentType: j.contentType = text; return api::kOk;
      case api::kJobTextHeaderLine: j.headerLines.emplace_back(text); return api::kOk;
      default: return api::kErrUnknownCode;
    }
  }
  return api::kErrUnknownCode;
}

int32_t Engine::setUtf8Text(int32_t handle, int32_t code, const char* text, intptr_t length) {
  Job* j = job(handle);
  // An unknown handle is a bad handle; a live handle that is not a job is an unknown code.
  if (!j) return entry(handle) ? api::kErrUnknownCode : api::kErrBadHandle;
  if (code != api::kJobTextDocument) return api::kErrUnknownCode;
  // The text needs no NUL terminator, since `length` bytes are copied. A length of 0 is accepted
  // and gives an empty text.
  if (!text || length < 0 || static_cast<uint64_t>(length) > kMaxJobTextBytes)
    return api::kErrBadArgument;
  // Clearing the lines keeps a job holding either lines or a whole text, never both.
  j->lines.clear();
  j->text.assign(text ? text : "", static_cast<size_t>(length));
  j->hasText = true;
  return api::kOk;
}

int32_t Engine::readSettings(int32_t handle) {
  Configuration* c = configuration(handle);
  if (!c) return api::kErrBadHandle;
  // A missing settings file is not an error. Only a file that exists but cannot be read gives
  // kErrFile.
  const QString path = settingsPath();
  if (!QFile::exists(path)) return api::kOk;  // nothing stored yet: the defaults stand
  return readEngineSettings(path, *c) ? api::kOk : api::kErrFile;
}

int32_t Engine::writeSettings(int32_t handle) {
  Configuration* c = configuration(handle);
  if (!c) return api::kErrBadHandle;
  return writeEngineSettings(settingsPath(), *c) ? api::kOk : api::kErrFile;
}

// ---- Global calls -------------------------------------------------------------------------------

int32_t Engine::getGlobalInteger(int32_t code) {
  switch (code) {
    case api::kGlobalVersion: return api::kEngineVersion;
    case api::kGlobalOwnerWindow: return static_cast<int32_t>(ownerWindow_);
    // The help cookie always reads as 0.
    case api::kGlobalHelpCookie: return 0;
    case api::kGlobalUpdateState: return updateState_;
    case api::kGlobalDayNumber: return releaseDayNumber();
    case api::kGlobalDisplayRecord: return recordDisplays_ ? 1 : 0;
    default: return api::kErrUnknownCode;
  }
}

int32_t Engine::setGlobalInteger(int32_t code, intptr_t value) {
  switch (code) {
    case api::kGlobalFlushLog: return api::kOk;  // the log is closed after every line already
    case api::kGlobalOwnerWindow: ownerWindow_ = value; return api::kOk;
    case api::kGlobalUpdateState: updateState_ = static_cast<int32_t>(value); return api::kOk;
    // Accepted and ignored, so callers that send it get kOk.
    case api::kGlobalDayNumberRequest: return api::kOk;
    case api::kGlobalDisplayRecord: recordDisplays_ = value != 0; return api::kOk;
    default: return api::kErrUnknownCode;
  }
}

int32_t Engine::getGlobalFlag(int32_t group, uint32_t mask) {
  if (group < kFirstGlobalFlagGroup || group > kLastGlobalFlagGroup) return api::kErrUnknownCode;
  const auto it = globalFlags_.find(group);
  return answerFlag(it == globalFlags_.end() ? 0 : it->second, mask);
}

int32_t Engine::setGlobalFlag(int32_t group, uint32_t mask, int32_t value) {
  if (group < kFirstGlobalFlagGroup || group > kLastGlobalFlagGroup) return api::kErrUnknownCode;
  return changeFlag(globalFlags_, group, mask, value);
}

const char16_t* Engine::getGlobalText(int32_t code) {
  // Keeping the text in globalTexts_ keeps the returned pointer valid after the call. A later call
  // with the same code replaces that text and so ends the earlier pointer. Other codes are stored
  // in other map nodes and do not affect it.
  std::u16string text;
  switch (code) {
    case api::kGlobalEngineVersionText: text = engineVersionText(); break;
    case api::kGlobalCallerVersion: text = callerVersion_; break;
    case api::kGlobalHtml5Tip:
      text = u"HTML5 documents are checked with libtidy's HTML5 rules. An element or attribute of a newer "
             u"edition of the standard that libtidy does not know yet is reported; such a report can be "
             u"ignored when the element or attribute is in the current standard.";
      break;
    case api::kGlobalLastDisplayed: text = lastDisplayed_; break;
    default: return nullptr;
  }
  std::u16string& kept = globalTexts_[code];
  kept = std::move(text);
  return kept.c_str();
}

const char16_t* Engine::getGlobalIndexedText(int32_t code, int32_t index) {
  // The index is the type code or the tool number. Any other code gives nullptr.
  if (code == api::kTypeNames) return typeName(index);
  if (code == api::kToolNames) return toolName(index);
  return nullptr;
}

int32_t Engine::setGlobalText(int32_t code, const char16_t* text) {
  if (!text) return api::kErrBadArgument;
  if (code != api::kGlobalCallerVersion) return api::kErrUnknownCode;
  callerVersion_ = text;
  return api::kOk;
}

int32_t Engine::setPointer(int32_t code, intptr_t pointer) {
  if (code != api::kSpellService) return api::kErrUnknownCode;
  // The integer is taken as the spell-service function. 0 gives a null function.
  spellService_ = reinterpret_cast<VLMSpellServiceFn>(pointer);
  return api::kOk;
}

// ---- Cookies ------------------------------------------------------------------------------------

int32_t Engine::setCookie(const char16_t* cookie, const char16_t* url) {
  // A cookie the store does not accept is answered as a bad argument.
  if (!cookie || !url) return api::kErrBadArgument;
  return cookies_.set(cookie, url) ? api::kOk : api::kErrBadArgument;
}

// Gives 0 for a null address or when no cookie matches. Otherwise it returns a new object holding
// the header's length, without the terminator, and a terminated copy. The object is owned here
// until freeObject or the engine's end.
intptr_t Engine::getCookies(const char16_t* url) {
  if (!url) return 0;
  const std::u16string header = cookies_.headerFor(url);
  if (header.empty()) return 0;
  auto* text = new char16_t[header.size() + 1];
  std::memcpy(text, header.c_str(), (header.size() + 1) * sizeof(char16_t));
  auto* object = new VLMCookieObject{static_cast<intptr_t>(header.size()), text};
  cookieObjects_.insert(object);
  return reinterpret_cast<intptr_t>(object);
}

// The pointer is looked up in the set before it is used, so only objects from getCookies are
// freed. A second free of the same object gets kErrBadHandle.
int32_t Engine::freeObject(intptr_t object) {
  auto* cookie = reinterpret_cast<VLMCookieObject*>(object);
  if (!cookieObjects_.erase(cookie)) return api::kErrBadHandle;
  delete[] cookie->text;
  delete cookie;
  return api::kOk;
}

}  // namespace vlmengine
