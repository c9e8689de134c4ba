// The built engine library, loaded once for the validation tests, with per-user folders of its
// own and an offscreen application; validates lines as the editor sends them.
#pragma once

#include "engine/vlmengineapi.h"

#include <string>
#include <vector>

namespace validationtest {

// Bound entry points of the real engine (loaded from the program folder of this build).
const vlm::engineapi::EntryPoints &engine();
// A configuration handle with the default configuration, made once.
int configuration();
// Runs a validation job over lines; returns the result handle.
int validateLines(const std::vector<std::u16string> &lines);
// A fixture file as lines (LF split, CR dropped).
std::vector<std::u16string> fixtureLines(const std::string &name);

} // namespace validationtest
