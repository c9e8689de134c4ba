// The browser's "View Source" editor setting under the machine-wide key (and its 64-bit twin
// when "SOFTWARE\Wow6432Node" exists), pointed at this program with the previous viewer kept in
// "VLMOldDefaultValue", and put back. No browser on Linux reads these keys; the commands keep
// the data so stored settings and other tools see what they expect. An ordinary user cannot
// write the machine-wide store: the commands then say that administrator rights may be needed.
#pragma once

#include <string>

class QWidget;
class ZRRegistryExW;

inline constexpr const char16_t* kViewSourceEditorName =
    u"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name";
inline constexpr const char16_t* kViewSourceEditor = u"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor";
inline constexpr const char16_t* kWowViewSourceEditorName =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name";
inline constexpr const char16_t* kWowViewSourceEditor =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\View Source Editor";
inline constexpr const char16_t* kWowNode = u"SOFTWARE\\Wow6432Node";
inline constexpr const char16_t* kKeptViewerValue = u"VLMOldDefaultValue";

// Asks which program the viewer should be and writes it; fromOptions leaves out how to do it later.
void MakeIESourceViewer(QWidget* owner, bool fromOptions);

// quiet asks and reports nothing. 1 (0 only when no store could be made).
int RestoreIESourceViewer(QWidget* owner, int quiet);

// One key pair. What it found: a kept viewer, whether deleting our value succeeded, and
// whether it reported that nothing was kept.
struct RestoreOutcome {
  bool hadKept = false;
  bool deleted = false;
  bool reportedNothingKept = false;
};
RestoreOutcome RestoreIESourceViewerValue(ZRRegistryExW& store, QWidget* owner, const char16_t* editorNameKey,
                                          const char16_t* parentKey, bool quiet, bool twin);
