// The validator engine's C interface: one function type per entry point, the export names,
// and the numeric codes both the engine and the editor's loader use.
//
// Conventions of every entry point:
// - Handles and codes are 32-bit signed integers; -1 means "no handle". A negative answer is a
//   failure (see the answer codes below). Handles are never reused while they are live.
// - Texts are NUL-terminated UTF-16 (char16_t), except the UTF-8 text of VLMSetTextUtf8, whose
//   length is given. A returned text belongs to the engine and stays
//   valid until the next call for the same handle and code (and index), or until the handle is
//   freed; callers copy it at once. A null text is a failure.
// - Window arguments are the native window id (QWidget::winId()) of a top-level window of the
//   calling process, passed as intptr_t; 0 means "no owner". Pointer arguments are intptr_t too.
// - Every call is synchronous and made on the thread that runs the Qt event loop.
#pragma once

#include <cstdint>

// The entry points in the order the editor binds them. X(name, result type, parameter list).
// Every engine exports the required ones; an engine that lacks an optional one is still usable,
// and the caller takes the older way that entry point replaces.
#define VLM_ENGINE_ENTRY_POINTS(X) VLM_ENGINE_REQUIRED_ENTRY_POINTS(X) VLM_ENGINE_OPTIONAL_ENTRY_POINTS(X)

#define VLM_ENGINE_REQUIRED_ENTRY_POINTS(X)                                                         \
  X(VLMFreeHandle, int32_t, (int32_t handle, int32_t flags))                                        \
  X(VLMFreeObject, int32_t, (intptr_t object))                                                      \
  X(VLMDisplayHelpW, int32_t, (intptr_t window, int32_t code, const char16_t* text, int32_t flags)) \
  X(VLMDisplayMessage, int32_t, (intptr_t window, int32_t code, int32_t flags))                     \
  X(VLMGetCookies, intptr_t, (const char16_t* url))                                                 \
  X(VLMGetFlag, int32_t, (int32_t handle, int32_t group, uint32_t mask))                            \
  X(VLMGetFlag2, int32_t, (int32_t group, uint32_t mask))                                           \
  X(VLMGetInteger4EZW, int32_t, (int32_t handle, int32_t code, const char16_t* name))               \
  X(VLMGetIntegerEZ, int32_t, (int32_t handle, int32_t code))                                       \
  X(VLMGetInteger2EZ, int32_t, (int32_t handle, int32_t code, int32_t index))                       \
  X(VLMGetInteger3EZ, int32_t, (int32_t code))                                                      \
  X(VLMGetNewHandle, int32_t, (int32_t kind))                                                       \
  X(VLMGetStringW, const char16_t*, (int32_t handle, int32_t code))                                 \
  X(VLMGetString2W, const char16_t*, (int32_t handle, int32_t code, int32_t index))                 \
  X(VLMGetString3W, const char16_t*, (int32_t code))                                                \
  X(VLMGetString6W, const char16_t*, (int32_t code, int32_t index))                                 \
  X(VLMHTMLConfiguration, int32_t, (intptr_t window, int32_t configuration, int32_t flags))         \
  X(VLMOpenValidatorOptions, int32_t, (intptr_t window, int32_t configuration, int32_t page))       \
  X(VLMReadFromRegistry, int32_t, (int32_t configuration, int32_t flags))                           \
  X(VLMRunJob, int32_t, (intptr_t window, int32_t configuration, int32_t job, int32_t flags))       \
  X(VLMSetCookie, int32_t, (const char16_t* cookie, const char16_t* url))                           \
  X(VLMSetFlag, int32_t, (int32_t handle, int32_t group, uint32_t mask, int32_t value))             \
  X(VLMSetFlag2, int32_t, (int32_t group, uint32_t mask, int32_t value))                            \
  X(VLMSetInteger, int32_t, (int32_t handle, int32_t code, int32_t value))                          \
  X(VLMSetInteger2, int32_t, (int32_t handle, int32_t code, int32_t index, int32_t value))          \
  X(VLMSetInteger3, int32_t, (int32_t code, intptr_t value))                                        \
  X(VLMSetPointer, int32_t, (int32_t code, intptr_t pointer))                                       \
  X(VLMSetStringW, int32_t, (int32_t handle, int32_t code, const char16_t* text))                   \
  X(VLMSetString3W, int32_t, (int32_t code, const char16_t* text))                                  \
  X(VLMWriteToRegistry, int32_t, (intptr_t window, int32_t configuration, int32_t flags))           \
  X(VLMHandle, int32_t, (int32_t handle))                                                           \
  X(VLMDisplayHelp, int32_t, (intptr_t window, int32_t code, const char* text, int32_t flags))      \
  X(VLMGetInteger4W, int32_t, (int32_t handle, int32_t code, const char16_t* name, int32_t* value)) \
  X(VLMGetInteger5W, int32_t,                                                                       \
    (int32_t handle, int32_t code, int32_t index, const char16_t* name, int32_t* value))            \
  X(VLMGetInteger5EZW, int32_t, (int32_t handle, int32_t code, int32_t index, const char16_t* name))\
  X(VLMGetInteger, int32_t, (int32_t handle, int32_t code, int32_t* value))                         \
  X(VLMGetInteger2, int32_t, (int32_t handle, int32_t code, int32_t index, int32_t* value))         \
  X(VLMGetInteger3, int32_t, (int32_t code, int32_t* value))                                        \
  X(VLMGetInteger6, int32_t,                                                                        \
    (int32_t handle, int32_t code, int32_t index1, int32_t index2, int32_t* value))                 \
  X(VLMGetInteger6EZ, int32_t, (int32_t handle, int32_t code, int32_t index1, int32_t index2))      \
  X(VLMGetInteger7, int32_t, (int32_t code, int32_t index, int32_t* value))                         \
  X(VLMGetInteger7EZ, int32_t, (int32_t code, int32_t index))                                       \
  X(VLMGetNumberOfHandles, int32_t, (int32_t kind))                                                 \
  X(VLMGetString4W, const char16_t*, (int32_t handle, int32_t code, const char16_t* name))          \
  X(VLMGetString5W, const char16_t*, (int32_t handle, int32_t code, int32_t index1, int32_t index2))\
  X(VLMGetString8W, const char16_t*, (int32_t code, const char16_t* name))                          \
  X(VLMOpenConfigurationEditor, int32_t, (intptr_t window, int32_t configuration, int32_t flags))   \
  X(VLMSetFlag6, int32_t,                                                                           \
    (int32_t handle, int32_t group, int32_t index, uint32_t mask, int32_t value))                   \
  X(VLMSetInteger4W, int32_t, (int32_t handle, int32_t code, const char16_t* name, int32_t value))  \
  X(VLMSetInteger6, int32_t,                                                                        \
    (int32_t handle, int32_t code, int32_t index1, int32_t index2, int32_t value))                  \
  X(VLMSetString2W, int32_t, (int32_t handle, int32_t code, int32_t index, const char16_t* text))   \
  X(VLMSetString7W, int32_t,                                                                        \
    (int32_t handle, int32_t code, const char16_t* name, const char16_t* text))                     \
  X(VLMSetString8W, int32_t, (int32_t code, const char16_t* name, const char16_t* text))            \
  X(VLMSpellCheck, int32_t, (intptr_t window, int32_t configuration, const char* text, int32_t flags)) \
  X(VLMSpellCheck2, int32_t, (intptr_t window, int32_t configuration, int32_t job, int32_t flags))  \
  X(VLMSpellCheckW, int32_t,                                                                        \
    (intptr_t window, int32_t configuration, const char16_t* text, int32_t flags))                  \
  X(VLMSpellCheck2W, int32_t,                                                                       \
    (intptr_t window, int32_t configuration, const char16_t* text, const char16_t* language,        \
     int32_t flags))

// The whole document at once instead of line by line (VLMSetStringW with 8002).
#define VLM_ENGINE_OPTIONAL_ENTRY_POINTS(X) \
  X(VLMSetTextUtf8, int32_t, (int32_t handle, int32_t code, const char* text, intptr_t length))

extern "C" {
// One function type per entry point: VLMFreeHandleFn, VLMRunJobFn, ...
#define VLM_DECLARE_ENTRY_TYPE(name, result, params) typedef result(*name##Fn) params;
VLM_ENGINE_ENTRY_POINTS(VLM_DECLARE_ENTRY_TYPE)
#undef VLM_DECLARE_ENTRY_TYPE

// The spell-check service the editor installs with VLMSetPointer (30002). It answers integers,
// except request 32 (next word), whose answer is a const char16_t* owned by the editor.
typedef intptr_t (*VLMSpellServiceFn)(const char16_t* text, int32_t type);

// The object VLMGetCookies returns (released with VLMFreeObject): the second pointer-sized
// field points to the NUL-terminated cookie header text.
struct VLMCookieObject {
  intptr_t length;  // UTF-16 units of text, without the NUL
  const char16_t* text;
};
}

namespace vlm::engineapi {

// The export names, in binding order: every required one must resolve for the library to be
// usable; the optional ones follow.
#define VLM_ENTRY_NAME_ROW(name, result, params) #name,
inline constexpr const char* kEntryPointNames[] = {VLM_ENGINE_ENTRY_POINTS(VLM_ENTRY_NAME_ROW)};
inline constexpr const char* kRequiredEntryPointNames[] = {VLM_ENGINE_REQUIRED_ENTRY_POINTS(VLM_ENTRY_NAME_ROW)};
#undef VLM_ENTRY_NAME_ROW
inline constexpr int kEntryPointCount = sizeof(kEntryPointNames) / sizeof(kEntryPointNames[0]);
inline constexpr int kRequiredEntryPointCount = sizeof(kRequiredEntryPointNames) / sizeof(kRequiredEntryPointNames[0]);
static_assert(kRequiredEntryPointCount == 57 && kEntryPointCount == 58);

// The bound table: one member per entry point, named as the export; an optional one missing from
// the library stays null.
struct EntryPoints {
#define VLM_ENTRY_MEMBER(name, result, params) name##Fn name = nullptr;
  VLM_ENGINE_ENTRY_POINTS(VLM_ENTRY_MEMBER)
#undef VLM_ENTRY_MEMBER
};

// Library file names, first choice first.
inline constexpr const char* kLibraryFileNames[] = {"vlmvalidatorliteV120.so", "vlmvalidator.so"};

// Environment variable the editor sets before loading the engine in portable mode: the absolute
// folder in which the engine keeps its settings file and its default log instead of the user's
// configuration and data folders.
inline constexpr const char* kUserFolderVariable = "VLM_ENGINE_USER_DIR";

// ---- Answers -------------------------------------------------------------------------------
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrBadHandle = -1;     // unknown handle, or a handle of the wrong kind
inline constexpr int32_t kErrUnknownCode = -2;   // code, group or kind this engine does not know
inline constexpr int32_t kErrBadArgument = -3;   // null text, index out of range, bad value
inline constexpr int32_t kErrUnsupported = -4;   // entry point kept for binding only
inline constexpr int32_t kErrNoApplication = -5; // a dialog or display call without a Qt GUI application
inline constexpr int32_t kErrFile = -6;          // a file could not be read or written
inline constexpr int32_t kErrInternal = -7;      // an unexpected failure inside the engine
inline constexpr int32_t kErrJobInput = -10;     // VLMRunJob: the job's input could not be read
inline constexpr int32_t kErrJobKind = -20;      // VLMRunJob: this engine cannot run that job kind

// ---- Handle kinds (VLMGetNewHandle) -----------------------------------------------------------
inline constexpr int32_t kHandleConfiguration = 1;
inline constexpr int32_t kHandleJob = 2;
inline constexpr int32_t kHandleResult = 3;             // made by VLMRunJob; counted by VLMGetNumberOfHandles
inline constexpr int32_t kHandleAnyKind = 0;            // VLMGetNumberOfHandles: every live handle

// ---- Configuration flag groups (VLMGetFlag/VLMSetFlag on a configuration handle) --------------
inline constexpr int32_t kFlagDropPause = 1003;          // mask 1: do not pause between dropped files
inline constexpr int32_t kFlagOffline = 1004;            // mask 0x20000: offline mode
inline constexpr uint32_t kMaskOffline = 0x20000;
inline constexpr int32_t kFlagLogging = 1006;            // mask 8: logging on
inline constexpr uint32_t kMaskLogging = 8;
inline constexpr int32_t kFlagAccessibility = 1021;      // mask 0x100000
inline constexpr uint32_t kMaskAccessibility = 0x100000;
inline constexpr int32_t kFlagCssChecking = 1022;        // mask 1: check style elements in HTML
inline constexpr int32_t kFlagSpellChecking = 1024;     // mask 1: spell check the text through the service
inline constexpr int32_t kFlagTidyMessages = 1029;       // mask 1: tidy warnings and comments
inline constexpr int32_t kFlagNsgmls = 1030;             // mask 1: kept, no such checker here
inline constexpr int32_t kFlagPhp = 1031;                // mask 1: kept, no such checker here
inline constexpr int32_t kFlagScriptChecking = 1032;     // mask 0x10000: check script elements
inline constexpr uint32_t kMaskScriptChecking = 0x10000;
inline constexpr int32_t kFlagJsLint = 1037;             // mask 1: kept, no such checker here
inline constexpr int32_t kFirstConfigFlagGroup = 1000;
inline constexpr int32_t kLastConfigFlagGroup = 1040;

// ---- Configuration integers and texts -------------------------------------------------------
inline constexpr int32_t kIntMaxErrors = 4001;           // errors reported before checking stops
inline constexpr int32_t kIntMaxWarnings = 4002;         // warnings and comments reported at most
inline constexpr int32_t kIntNetworkFlags = 4003;        // bit 0: use the proxy; default 0x7FFE
inline constexpr int32_t kTextConfigPath = 7000;
inline constexpr int32_t kTextConfigVersion = 7001;
inline constexpr int32_t kTextProxyHost = 7002;
inline constexpr int32_t kTextProxyPort = 7003;
inline constexpr int32_t kTextConfigName = 7004;
inline constexpr int32_t kTextDefaultCharset = 7005;
inline constexpr int32_t kTextProxyUser = 7006;
inline constexpr int32_t kTextProxyPassword = 7007;      // kept for the run only, never stored
inline constexpr int32_t kTextLogPath = 7008;
inline constexpr int32_t kTextTemplatePath = 7009;
inline constexpr int32_t kTextLineBreakStyle = 7010;     // "dos", "unix" or "mac"
inline constexpr int32_t kTextHelpFolder = 7011;         // read only
inline constexpr int32_t kTextSettingsPath = 7012;       // read only
inline constexpr int32_t kTextTimePicture = 7013;
inline constexpr int32_t kTextDatePicture = 7014;
inline constexpr int32_t kTextCaller = 7091;

// ---- Configuration calls ------------------------------------------------------------------------
inline constexpr int32_t kConfigLoadDefault = 1;         // VLMHTMLConfiguration: the shipped file
inline constexpr int32_t kConfigLoadNamed = 2;           // the file named by 7000
inline constexpr int32_t kConfigLoadAsk = 128;           // let the user pick a file

// ---- Jobs ---------------------------------------------------------------------------------------
inline constexpr int32_t kJobKind = 5001;                // see the job kinds below
inline constexpr int32_t kJobLines = 5003;               // set: 0 drops the supplied lines
inline constexpr int32_t kJobMode = 5004;
inline constexpr int32_t kJobCodePage = 5008;            // file mode decoding; -1 = detect
inline constexpr int32_t kJobKindValidate = 6;
inline constexpr int32_t kJobKindValidateAlt = 8;
inline constexpr int32_t kJobKindCss = 10;
inline constexpr int32_t kJobKindScript = 14;
inline constexpr int32_t kJobFlags = 2000;               // job flag group
inline constexpr uint32_t kJobFlagFileMode = 0x10;       // read the file named by 8000
inline constexpr uint32_t kJobFlagLinesSupplied = 0x2000;
inline constexpr uint32_t kJobFlagUnicodeCodePage = 0x800000;
inline constexpr int32_t kJobFlags2 = 2002;
inline constexpr int32_t kJobTextName = 8000;            // display name, or the path in file mode
inline constexpr int32_t kJobTextLine = 8002;            // each call appends one line
inline constexpr int32_t kJobTextAddress = 8004;
inline constexpr int32_t kJobTextCharset = 8006;
inline constexpr int32_t kJobTextContentType = 8008;
inline constexpr int32_t kJobTextHeaderLine = 8009;      // each call appends one header line
// VLMSetTextUtf8 only: the document's whole text as UTF-8 bytes (no NUL needed at the end), its
// lines ending at CR LF, LF or CR; it replaces the lines given so far, and an empty text has no
// lines. Bytes that are not UTF-8 are read as U+FFFD each.
inline constexpr int32_t kJobTextDocument = 8010;

// ---- Results ------------------------------------------------------------------------------------
inline constexpr int32_t kResultFlagsOutput = 3000;      // 1 output not applicable, 16 unchanged
inline constexpr int32_t kResultFlagsError = 3001;       // 2 the processing failed
inline constexpr int32_t kResultFlags = 3002;            // the result's flag word
inline constexpr int32_t kResultErrors = 6000;
inline constexpr int32_t kResultWarnings = 6001;
inline constexpr int32_t kResultOutputLines = 6002;      // -1 when the job produced no text
inline constexpr int32_t kResultMessages = 6003;
inline constexpr int32_t kResultComments = 6004;
inline constexpr int32_t kResultPlainMessages = 6005;    // messages of type 4
inline constexpr int32_t kResultJobKind = 6006;
inline constexpr int32_t kResultMessageCount = 6007;    // messages of type 4 (as the status line reads them)
inline constexpr int32_t kResultCommentCount = 6008;    // comments (type 3)
inline constexpr int32_t kResultInputLines = 6009;
inline constexpr int32_t kResultMilliseconds = 6010;
inline constexpr int32_t kTextOutputLine = 12000;        // index 0-based
inline constexpr int32_t kTextMessage = 12001;           // index 1-based
inline constexpr int32_t kTextMessageChecker = 12002;    // index 1-based: "HTML", "CSS", "Script", "Engine"
// Per message, index 1-based (VLMGetInteger2EZ; 15001 also VLMSetInteger2).
inline constexpr int32_t kMsgType = 15000;               // 1 error, 2 warning, 3 comment, 4 message
inline constexpr int32_t kMsgLine = 15001;               // 1-based; 0 none
inline constexpr int32_t kMsgCharacter = 15002;          // 1-based UTF-16 unit in the line; -1 unknown
inline constexpr int32_t kMsgLength = 15003;             // UTF-16 units; -1 unknown
inline constexpr int32_t kMsgCheckerCode = 15004;        // the checker's own message number
inline constexpr int32_t kMsgChecker = 15005;            // 1 HTML (tidy), 2 CSS, 3 script, 4 engine
inline constexpr int32_t kMsgOriginalLine = 15006;       // the line as reported, before any move
inline constexpr int32_t kMsgCategory = 15013;           // bit 1 style, bit 2 accessibility
inline constexpr int32_t kResultToolCount = 15016;       // index 0: items a tool changed
inline constexpr uint32_t kCategoryStyle = 1;
inline constexpr uint32_t kCategoryAccessibility = 2;

// ---- Lookups (VLMGetInteger4EZW, any configuration handle or -1) ------------------------------
inline constexpr int32_t kLookupTakesEndTag = 21003;
inline constexpr int32_t kLookupCssProperty = 21006;
inline constexpr int32_t kLookupElement = 21007;

// ---- Global calls ---------------------------------------------------------------------------------
inline constexpr int32_t kGlobalVersion = 16000;         // 120110 for version 12.0110
inline constexpr int32_t kGlobalFlushLog = 16006;        // set 1: close the log file
inline constexpr int32_t kGlobalOwnerWindow = 16008;
inline constexpr int32_t kGlobalHelpCookie = 16010;      // always 0: no help system to release
inline constexpr int32_t kGlobalUpdateState = 16017;
inline constexpr int32_t kGlobalDayNumberRequest = 16026;
inline constexpr int32_t kGlobalDayNumber = 16027;       // the engine's release day number
inline constexpr int32_t kGlobalDisplayRecord = 16099;   // 1: display calls record, never open
inline constexpr int32_t kGlobalEngineVersionText = 17000;
inline constexpr int32_t kGlobalCallerVersion = 17006;
inline constexpr int32_t kGlobalHtml5Tip = 17013;
inline constexpr int32_t kGlobalLastDisplayed = 17099;   // the last address a display call opened
inline constexpr int32_t kGlobalFlagGroup = 26000;       // VLMGetFlag2/VLMSetFlag2
inline constexpr int32_t kTypeNames = 27000;             // index: message type
inline constexpr int32_t kToolNames = 27002;             // index: tool kind
inline constexpr int32_t kSpellService = 30002;          // VLMSetPointer: a VLMSpellServiceFn

// ---- Spell-check service requests (VLMSpellServiceFn's type) -------------------------------------
inline constexpr int32_t kSpellWordAcceptable = 1;       // 1 or 0
inline constexpr int32_t kSpellSetup = 2;                // the spell checker's set-up dialog
inline constexpr int32_t kSpellPostCheckIgnore = 4;      // 1: ignore the word (numbers, addresses, ...)
inline constexpr int32_t kSpellStart = 8;                // walk the text word by word; 1 or -1
inline constexpr int32_t kSpellCountCharacters = 0x40;   // with kSpellStart (72): count non-letters
inline constexpr int32_t kSpellRelease = 16;
inline constexpr int32_t kSpellNextWord = 32;            // const char16_t*, null at the end
inline constexpr int32_t kSpellNonLetterCount = 128;     // non-letters met looking for the word
inline constexpr int32_t kSpellCarriedCount = 256;       // hyphens met before the word

// ---- Display calls --------------------------------------------------------------------------------
inline constexpr int32_t kMessageQuickHelp = 34000;
inline constexpr int32_t kMessageAbout = 34001;          // answers 1 when the user asks to check for updates
inline constexpr int32_t kHelpAddress = 35001;           // flags 16: the text is a local file
inline constexpr int32_t kHelpTopic = 35002;
inline constexpr int32_t kHelpFlagLocalFile = 16;

// ---- Options dialog pages (VLMOpenValidatorOptions) -----------------------------------------------
inline constexpr int32_t kPageGeneral = 0;
inline constexpr int32_t kPageLogging = 1;
inline constexpr int32_t kPageProxy = 2;
inline constexpr int32_t kPageDragAndDrop = 4;
inline constexpr int32_t kPageTools = 8;

inline constexpr int32_t kEngineVersion = 120110;

}  // namespace vlm::engineapi
