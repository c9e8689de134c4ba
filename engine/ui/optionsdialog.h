// The engine's options dialog: checkers, logging, proxy, drag-and-drop and tool settings.
#pragma once

#include <cstdint>

#include "engine/core/records.h"

class QWidget;

namespace vlmengine {

inline constexpr const char* kOptionsWindowClass = "TValOptionsForm";
inline constexpr const char* kOptionsWindowTitle = "Validator Engine Options - Velmora Lite 12.01";

// Shows the dialog modally over `parent` on `page` (0 general, 1 logging, 2 proxy, 4 drag and
// drop, 8 tools; others open the general page). The dialog edits a copy; OK stores it in
// `config` and answers 1, Cancel answers 0. While open the window is findable under
// kOptionsWindowClass and kOptionsWindowTitle.
int32_t runOptionsDialog(QWidget* parent, Configuration& config, int32_t page);

}  // namespace vlmengine
