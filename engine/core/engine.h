// The engine's state for the life of the library: the handle table, the global settings and
// the answers of every get and set entry point.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/records.h"
#include "engine/store/cookies.h"
#include "engine/vlmengineapi.h"

namespace vlmengine {

class Engine {
 public:
  static Engine& instance();

  // ---- Handles: configuration (kind 1), job (kind 2) and result (kind 3), never reused while live.
  int32_t newHandle(int32_t kind);
  int32_t addResult(std::unique_ptr<Result> result);
  int32_t freeHandle(int32_t handle);
  // Live handles of one kind (0: of every kind).
  int32_t handleCount(int32_t kind) const;
  Configuration* configuration(int32_t handle);
  Job* job(int32_t handle);
  Result* result(int32_t handle);

  // ---- Handle calls (answers as the entry points give them).
  int32_t getFlag(int32_t handle, int32_t group, uint32_t mask);
  int32_t setFlag(int32_t handle, int32_t group, uint32_t mask, int32_t value);
  int32_t getInteger(int32_t handle, int32_t code);
  int32_t getIndexedInteger(int32_t handle, int32_t code, int32_t index);
  int32_t setInteger(int32_t handle, int32_t code, int32_t value);
  int32_t setIndexedInteger(int32_t handle, int32_t code, int32_t index, int32_t value);
  int32_t lookup(int32_t handle, int32_t code, const char16_t* name);
  const char16_t* getText(int32_t handle, int32_t code);
  const char16_t* getIndexedText(int32_t handle, int32_t code, int32_t index);
  int32_t setText(int32_t handle, int32_t code, const char16_t* text);
  // A job's whole text in UTF-8 (code 8010), `length` bytes; it replaces the lines given so far.
  int32_t setUtf8Text(int32_t handle, int32_t code, const char* text, intptr_t length);
  int32_t readSettings(int32_t handle);
  int32_t writeSettings(int32_t handle);

  // ---- Global calls.
  int32_t getGlobalInteger(int32_t code);
  int32_t setGlobalInteger(int32_t code, intptr_t value);
  int32_t getGlobalFlag(int32_t group, uint32_t mask);
  int32_t setGlobalFlag(int32_t group, uint32_t mask, int32_t value);
  const char16_t* getGlobalText(int32_t code);
  const char16_t* getGlobalIndexedText(int32_t code, int32_t index);
  int32_t setGlobalText(int32_t code, const char16_t* text);
  int32_t setPointer(int32_t code, intptr_t pointer);

  // ---- Cookies.
  int32_t setCookie(const char16_t* cookie, const char16_t* url);
  intptr_t getCookies(const char16_t* url);
  int32_t freeObject(intptr_t object);

  intptr_t ownerWindow() const { return ownerWindow_; }
  VLMSpellServiceFn spellService() const { return spellService_; }
  // Display calls record the address instead of opening it (set through 16099, for tests).
  bool recordDisplays() const { return recordDisplays_; }
  void setLastDisplayed(std::u16string address) { lastDisplayed_ = std::move(address); }

 ~Engine();

 private:
  Engine() = default;
  struct Entry {
    int32_t kind = 0;
    std::unique_ptr<Configuration> configuration;
    std::unique_ptr<Job> job;
    std::unique_ptr<Result> result;
  };
  Entry* entry(int32_t handle);
  int32_t allocate(Entry entry);

  std::unordered_map<int32_t, Entry> handles_;
  int32_t nextHandle_ = 1;
  std::map<int32_t, std::u16string> globalTexts_;  // texts handed out by global calls
  std::map<int32_t, uint32_t> globalFlags_;
  intptr_t ownerWindow_ = 0;
  int32_t updateState_ = 0;
  std::u16string callerVersion_;
  std::u16string lastDisplayed_;
  bool recordDisplays_ = false;
  VLMSpellServiceFn spellService_ = nullptr;
  CookieStore cookies_;
  std::set<VLMCookieObject*> cookieObjects_;
};

// The engine's version text (17000).
std::u16string engineVersionText();

}  // namespace vlmengine
