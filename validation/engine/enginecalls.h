// Thin wrappers around the engine calls most callers make: a negative answer shows one fixed
// error report (chosen by a bit), so callers only test the sign. Every wrapper calls the engine
// only while the run's library is usable; otherwise it answers -1 and shows nothing (the load
// failure has been reported already and the run is ending).
#pragma once

#include <cstdint>

class QWidget;

// Report bits of ReportEngineFailure, in the order a later bit replaces an earlier one's text.
enum EngineReportBit : unsigned {
  kEngineReportConfigurationFile = 0x1,
  kEngineReportGetNewHandle = 0x4,
  kEngineReportSetInteger = 0x8,
  kEngineReportRunJob = 0x10,
  kEngineReportFreeHandle = 0x20,
  kEngineReportSetString = 0x40,
  kEngineReportGetFlag = 0x80,
  kEngineReportSetFlag = 0x100,
  kEngineReportSetText = 0x400,  // VLMSetTextUtf8 refused the document's text
};

// EngineGetNewHandle kind flag: a job handle (the only kind callers ask for).
inline constexpr unsigned kEngineNewJobHandle = 0x2;

// Each returns the engine's answer unchanged. A negative handle is not freed (answer 0).
int EngineFreeHandle(int32_t handle, int32_t flags);
int EngineGetFlag(int32_t handle, int32_t group, uint32_t mask);
// A new job handle with kEngineNewJobHandle; -1 when none is made.
int EngineGetNewHandle(unsigned kindFlags);
// The job answers -10 (input unreadable) and -20 (kind not run) are left to the caller's report.
int EngineRunJob(intptr_t window, int32_t configuration, int32_t job, int32_t flags);
int EngineSetInteger(int32_t handle, int32_t code, int32_t value);
int EngineSetString(int32_t handle, int32_t code, const char16_t* text);
int EngineSetFlag(int32_t handle, int32_t group, uint32_t mask, int32_t value);
// The job's code page for file mode (-1 for a negative code page: the engine detects it). Nothing
// for a negative job handle; no report.
void EngineSetCodePage(int32_t job, int32_t codePage);

// Shows the error report of the set bits (nothing when no known bit is set). Returns 0. Goes
// through the main form's user messages when the main form is active, otherwise a task dialog
// owned by the active window.
int ReportEngineFailure(unsigned bits);

// Opens the engine's options dialog on a page, owned by owner's window (null: no owner), creating
// the configuration handle first when there is none. True when the user accepted the dialog.
bool OpenEngineOptions(QWidget* owner, int32_t page);
