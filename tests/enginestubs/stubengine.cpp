// A stand-in engine library for the loader tests: every entry point answers 0, except the
// version (VLM_STUB_VERSION) and the document's text. With VLM_STUB_OMIT_LAST one entry point
// (VLMSpellCheck2W) is not exported. VLM_STUB_TEXT says what VLMSetTextUtf8 does: 1 (default)
// takes the text, 2 refuses it, 0 the library does not export it (an engine of the 57 older names).
// The stand-in keeps the last document it was given; the tests read it back through two codes of
// its own (below).
#include <string>

#include "engine/vlmengineapi.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#ifndef VLM_STUB_TEXT
#define VLM_STUB_TEXT 1
#endif

namespace {
// VLMGetInteger3EZ: 1 the last document came whole, 2 line by line, 0 none came.
constexpr int32_t kStubDocumentWay = 99001;
// VLMGetString3W: the last document's lines, each followed by "\n".
constexpr int32_t kStubDocumentText = 99002;

int32_t documentWay = 0;
std::u16string documentText;

template <typename T>
T stubAnswer() {
  return T();
}
}  // namespace

#ifdef VLM_STUB_OMIT_LAST
#define VLMSpellCheck2W VLMSpellCheck2W_absent  // exported under another name: unresolvable
#endif
// These have their own definitions below; the generated ones go under names nobody looks up.
#define VLMGetInteger3EZ VLMGetInteger3EZ_unused
#define VLMGetString3W VLMGetString3W_unused
#define VLMSetInteger VLMSetInteger_unused
#define VLMSetStringW VLMSetStringW_unused
#define VLMSetTextUtf8 VLMSetTextUtf8_unused

#define VLM_STUB_ENTRY(name, result, params) \
  extern "C" __attribute__((visibility("default"))) result name params { return stubAnswer<result>(); }
VLM_ENGINE_ENTRY_POINTS(VLM_STUB_ENTRY)

#undef VLMGetInteger3EZ
#undef VLMGetString3W
#undef VLMSetInteger
#undef VLMSetStringW
#undef VLMSetTextUtf8

#define VLM_STUB_EXPORT extern "C" __attribute__((visibility("default")))

VLM_STUB_EXPORT int32_t VLMGetInteger3EZ(int32_t code) {
  if (code == kStubDocumentWay) return documentWay;
  return code == vlm::engineapi::kGlobalVersion ? VLM_STUB_VERSION : 0;
}

VLM_STUB_EXPORT const char16_t* VLMGetString3W(int32_t code) {
  return code == kStubDocumentText ? documentText.c_str() : nullptr;
}

VLM_STUB_EXPORT int32_t VLMSetInteger(int32_t handle, int32_t code, int32_t value) {
  if (code == vlm::engineapi::kJobLines && value == 0) {
    documentWay = 2;
    documentText.clear();
  }
  return 0;
}

VLM_STUB_EXPORT int32_t VLMSetStringW(int32_t handle, int32_t code, const char16_t* text) {
  if (code == vlm::engineapi::kJobTextLine && text) {
    documentWay = 2;
    documentText += text;
    documentText += u'\n';
  }
  return 0;
}

#if VLM_STUB_TEXT
VLM_STUB_EXPORT int32_t VLMSetTextUtf8(int32_t handle, int32_t code, const char* text, intptr_t length) {
  if (VLM_STUB_TEXT == 2) return vlm::engineapi::kErrBadArgument;
  documentWay = 1;
  documentText.clear();
  for (intptr_t i = 0; i < length; ++i) documentText += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return 0;
}
#endif
