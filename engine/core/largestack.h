// Runs work on a thread of the engine's own with a large stack and waits for it, so a checker
// library that recurses once per nesting level does not overflow the caller's stack.
#pragma once

#include <cstddef>
#include <functional>

namespace vlmengine {

// The stack libtidy runs on: deep enough for every document the nesting limit lets through.
inline constexpr size_t kCheckerStackBytes = size_t(64) << 20;

// Runs `work` on a thread with a stack of `stackBytes` and returns when it has finished; an
// exception thrown by `work` is thrown again here. The thread for kCheckerStackBytes is made at
// the first call and kept (calls from several threads take turns on it); other sizes get a new
// thread each. False (and nothing run) when no such thread could be started. `meanwhile`, when given, runs on the calling thread while `work` runs (only
// when the thread started); its exception is thrown again once `work` has finished.
bool runOnLargeStack(size_t stackBytes, const std::function<void()>& work,
                     const std::function<void()>& meanwhile = {});

}  // namespace vlmengine
