// One validation job handed to the engine: the job handle with the document's code page, kind,
// mode, flags and lines (or the file to read in file mode), the run, and the handle freed.
#pragma once

#include "engine/vlmengineapi.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vlm {
class EditDocument;
} // namespace vlm

// Flags of a validation request.
enum ValidationFlags : unsigned {
  kValidateQuiet = 2,        // no status texts, no counts
  kValidateFileMode = 4,     // validate the file at filePath; no document
  kValidateNoCounts = 8,     // no message counts afterwards
  kValidateKeepXhtml = 0x20, // job flag (2000, 0x40000) cleared
  kValidateMarkJob = 0x40,   // job flag (2002, 0x20) set
};

// Modes: kModeNone sends no mode, kModeAlternate sends job kind 8, 0 or more is sent as is.
inline constexpr int kModeNone = -1;
inline constexpr int kModeAlternate = -2;

// Answers of a validation.
enum ValidationAnswer : int {
  kValidated = 0,
  kNoJobHandle = -1,
  kJobKindRefused = -2,
  kRunFailed = -3,
  kJobSettingFailed = -6,
  kNoDocument = -7,
};

struct ValidationRequest {
  int mode = kModeNone;
  unsigned flags = 0;                      // ValidationFlags
  int fileType = 0;                        // 11 CSS and 13 JavaScript choose their job kinds
  int saveCodePage = -1;
  bool unicodeCodePage = false;
  // Passes a web document's charset, content type and header lines to the job (null: none).
  std::function<void(int job)> passWebMetadata;
  const vlm::EditDocument *document = nullptr; // document mode: the lines sent
  std::u16string jobName;                      // document mode: the name the engine reports
  std::u16string filePath;                     // file mode: the file to validate
  // Told of each refused engine call (an EngineReportBit) so its failure report can be shown;
  // run answers -10 and -20 are not told (the caller reports those as a failed validation).
  std::function<void(unsigned reportBit)> callFailed;
};

// The job kind a document of this file type is validated with (kModeAlternate: 8).
int ValidationJobKind(int mode, int fileType);

// Sends the editor document's lines to the job: the old lines dropped (5003), then one 8002
// per line in order. No failure reports.
void SendDocumentLines(const vlm::engineapi::EntryPoints &engine, const vlm::EditDocument &document, int job);

// Sends the editor document's whole text to the job at once, in the buffer's own UTF-8 bytes
// (8010, replacing any lines). The engine's answer; kErrUnsupported from an engine without
// VLMSetTextUtf8.
int SendDocumentText(const vlm::engineapi::EntryPoints &engine, const vlm::EditDocument &document, int job);

// The document's text at once when the engine takes it so, otherwise (no VLMSetTextUtf8, or it
// refused the text) its lines. The answer of VLMSetTextUtf8 (negative: refused, the lines were
// sent); 0 from an engine without it.
int SendDocument(const vlm::engineapi::EntryPoints &engine, const vlm::EditDocument &document, int job);

// The job's code page, Unicode flag and web metadata. Nothing for a negative job.
void ConfigureValidationJob(const vlm::engineapi::EntryPoints &engine, int job, const ValidationRequest &request);

// Builds the job, runs it with the configuration (made on demand by configuration()), frees the
// job. On kValidated result holds the result handle (owned by the caller); otherwise it is -1.
int RunValidationJob(const vlm::engineapi::EntryPoints &engine, const std::function<int()> &configuration,
                     intptr_t window, const ValidationRequest &request, int &result);
