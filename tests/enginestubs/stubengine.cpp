// A stand-in engine library for the loader tests: every entry point answers 0, except the
// version (VLM_STUB_VERSION); with VLM_STUB_OMIT_LAST one entry point (VLMSpellCheck2W) is not exported.
#include "engine/vlmengineapi.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#ifdef VLM_STUB_OMIT_LAST
#define VLMSpellCheck2W VLMSpellCheck2W_absent  // exported under another name: unresolvable
#endif
#define VLMGetInteger3EZ VLMGetInteger3EZ_unused

template <typename T>
T stubAnswer() {
  return T();
}

#define VLM_STUB_ENTRY(name, result, params) \
  extern "C" __attribute__((visibility("default"))) result name params { return stubAnswer<result>(); }
VLM_ENGINE_ENTRY_POINTS(VLM_STUB_ENTRY)

#undef VLMGetInteger3EZ
extern "C" __attribute__((visibility("default"))) int32_t VLMGetInteger3EZ(int32_t code) {
  return code == vlm::engineapi::kGlobalVersion ? VLM_STUB_VERSION : 0;
}
