// fileinfoclass: one open document. It owns its editor document (shown by both panes), the
// validator result handle of its last validation, its web source when it came from the web and
// its undo/redo versions of major changes, and answers what the rest of the program asks of a
// document: names, file type, counts, file time and code pages. Loading, saving and reloading
// are in fileinfoclass_file.cpp; the file-type decision in fileinfoclass_filetype.cpp.
#pragma once

#include "foundation/intstorew.h"
#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"
#include "platform/base/fileio.h"
#include "validation/documents/documentwebsource.h"

#include <cstdint>
#include <memory>
#include <optional>

class FileStoreW;
class ValidatorMessages;
class fileinfoclass;
struct DocumentFileType;

namespace vlm {
class EditDocument;
} // namespace vlm

using DocumentList = PointerArrayManagerT<fileinfoclass>;

// State bits (fileinfoclass::stateFlags).
enum DocumentStateFlag : uint32_t {
  kDocAutoBlank = 0x1,   // automatic blank document, replaced when another one opens untouched
  kDocNotYetSaved = 0x2, // not yet saved under its own name
};

// Flags of fileinfoclass::CopyStateFrom.
enum CopyStateFlag : unsigned {
  kCopyStateBase = 0x1,       // always given by the callers
  kCopyStateNoResults = 0x2,  // the new version starts without results (the old keeps its handle)
  kCopyStateNoList = 0x4,     // the new version gets no document list (else the old one's)
};

// Flags of fileinfoclass::LoadFromResult.
enum LoadResultFlag : unsigned {
  kLoadResultModified = 0x1,        // the loaded text counts as a change
  kLoadResultKeepEncoding = 0x4,    // the editor document keeps its code page and byte-order mark
};

// Flags of fileinfoclass::LoadFromFile.
enum LoadFileFlag : unsigned {
  kLoadFile = 0x1,        // without it nothing is loaded
  kLoadFileAsEdit = 0x2,  // the file's text replaces the old one as one undoable edit
};

// Flags of fileinfoclass::SetResultsHandle and fileinfoclass::ClearResults.
enum ResultsFlag : unsigned {
  kKeepKeptResult = 0x2,        // SetResultsHandle: a handle already kept stays
  kClearResults = 0x1,          // ClearResults: drop messages, highlights and the handle
  kClearRefresh = 0x2,          // then refresh the results pane
  kClearKeepHandle = 0x8,       // the handle is forgotten, not freed (someone else owns it now)
  kClearUnlessOtherShown = 0x10,// no refresh while the pane shows another document
};

// File-type numbers a document uses.
enum DocumentFileTypeNumber : int {
  kFileTypeUndecided = 0,
  kFileTypeHtml = 1,
  kFileTypeDefault = 7,
  kFileTypeText = 8,
  kFileTypeNoExtension = 10,
  kFileTypeCss = 11,
  kFileTypeJavaScript = 13,
  kFileTypePhp = 33,
};

class fileinfoclass {
public:
  // documents: the open-document list that will hold this record (null for a version kept aside).
  explicit fileinfoclass(DocumentList *documents);
  ~fileinfoclass();
  fileinfoclass(const fileinfoclass &) = delete;
  fileinfoclass &operator=(const fileinfoclass &) = delete;

  // --- names ---
  // out is emptied, then filled as the flags say (0x800 folder, 0x200 = 10, 1 file-name part,
  // 2 path or "[Untitled]" unless 0x400, 8 web address, 0x10 short display name with "**" while
  // modified unless 0x100). Returns out.
  StrStoreW &GetName(StrStoreW &out, unsigned flags) const;
  // flags 1: the quoted display name ("name" or "short" [address] for a web document).
  StrStoreW &GetQuotedName(StrStoreW &out, unsigned flags) const;

  // --- numbers and states ---
  int GetInteger(int getwhat);
  int GetState(int code);
  // flags 0x10: the web address (null without web source); flags 2: "" instead of null.
  const char16_t *GetString(unsigned flags);

  // --- file type ---
  int GetFileType(unsigned flags);
  // 1 HTML, 11 CSS, 13 JavaScript from the first 25 lines, else -1.
  int SniffFileType();
  void ApplyFileTypeAndScheme();
  // The web content type; throws Exception "2012082001" without a web response.
  std::u16string GetWebContentType() const;

  // --- predicates ---
  bool CanReload() const;
  bool IsEditable() const;
  bool IsHTMLOrValidated() const;
  bool IsFromWeb() const;

  // --- modified state and tabs ---
  void SetSaved(bool saved);
  void UpdateModifiedState();
  void RefreshTab(unsigned flags);
  void SetStateFlag(uint32_t bits, bool on);

  // --- web source, file time, lines ---
  // Takes the web source over (source is emptied); unless flags 2 the save code page follows its
  // charset.
  void SetWebSource(std::unique_ptr<DocumentWebSource> &source, unsigned flags);
  DocumentWebSource *webSource() const { return webSource_.get(); }
  int SetFileTime(const char16_t *path);
  // 0 unchanged or not a local file, 1 changed, 2 gone, -1 time unreadable. flags 1: a gone
  // file's stored time is forgotten and the document marked modified (once).
  int CheckFileChanged(unsigned flags);
  // Cached: whether a line is longer than "EditorMaxLineLengthToParse"; longest length and its
  // 1-based line. computed is 1 when it was worked out in this call.
  bool HasOverlongLines(int &computed, int &longest, int &longestLine);
  // Appends the editor document's lines (the first 25 with flags 1); -1 without one.
  int CopyLines(FileStoreW &store, unsigned flags) const;

  // --- results ---
  // Keeps a new result handle, dropping the old one and its results. Nothing for a negative
  // handle or the handle already kept; flags 2 keeps a handle already kept and frees the new one.
  void SetResultsHandle(int handle, unsigned flags = 0);
  // flags 1: drops messages, highlights and the result handle (freed unless flags 8); then
  // flags 2 refreshes the results pane, except with 0x10 while it shows another document.
  void ClearResults(unsigned flags);
  // Empties the line highlights; flags 1 also the span highlight of the views showing it.
  void ClearLineHighlights(unsigned flags);
  // --- validator messages (validation/messages/fileinfoclass_messages.cpp) ---
  // flags 8: brings the message list up to date with the kept result (3 already was, 4 no result
  // handle, 0 read, -1 out of memory); 0x40 refreshes the XHTML flag.
  int UpdateMessages(unsigned flags);
  // The message list (made on first use; empty until UpdateMessages reads it).
  ValidatorMessages &GetMessages();
  // Deletes the message list with its bookmarks.
  void DropMessages();

  // --- major-change versions (fileinfoclass_versions.cpp) ---
  // Takes older over as this document's previous version (deleting the one it had) together with
  // older's document list. With a description it is stored on older and this one's is emptied;
  // without, a non-empty description of this one moves to older. Then only three previous
  // versions are kept: the fourth is deleted with all it owns. Returns 0.
  int SetPreviousVersion(fileinfoclass *older, const char16_t *description);
  // Takes newer over as this document's next version (deleting the one it had) together with
  // newer's document list; a non-empty description of this one moves to newer. Returns 0.
  int SetNextVersion(fileinfoclass *newer);

  // --- a processing tool's new version (fileinfoclass_toolversion.cpp) ---
  // Takes the old document's state (see CopyStateFlag); -2 without old document, else 0.
  int CopyStateFrom(fileinfoclass *old, unsigned flags);
  // Unless kLoadResultKeepEncoding, the save code page (when known) and byte-order mark go to the
  // editor document; then the result's output lines (LoadDocumentFromResult); kLoadResultModified
  // marks it modified. 0, or -1 without engine or editor document.
  int LoadFromResult(int result, unsigned flags);

  // --- loading, saving, reloading (fileinfoclass_file.cpp) ---
  int LoadFromFile(const char16_t *path, unsigned flags);
  // 1 reloaded from disk, -1 the disk load failed, 2 fetched again from the web, -2 the fetch or
  // the load of the download failed (the text stays), 0 nothing to reload.
  int Reload();
  int SaveFile();
  int Save(const char16_t *path, int codePage, bool bom, unsigned flags);
  void AdoptSaveCodePage();
  void SetDefaultCodePage(int codePage);
  StrStoreW &GetCodePageName(StrStoreW &out, unsigned flags) const;
  bool HasUnicodeCodePage() const;

  // --- fields ---
  StrStoreW scratchText;           // behind GetString's result
  int32_t loadCodePage = -1;       // code page the document was loaded with; -1 unknown
  uint8_t loadBom = 0;
  int32_t localFile = 0;           // 1 backed by a file on disk
  vlm::EditDocument *editDocument = nullptr;  // owned
  StrStoreW markerName;
  int32_t fileType = kFileTypeUndecided;
  uint32_t xhtmlFlags = 0;         // bit 1: an XHTML document type in line 1 or 2
  uint32_t stateFlags = 0;         // DocumentStateFlag
  // Counters of the message list: [0] messages in the result, [1] errors, [2] warnings,
  // [3] messages, [4] comments, [17] total listed.
  IntStoreW messageCounters;
  int32_t messagesUpToDate = 1;
  DocumentList *documents = nullptr;  // not owned; null for a version kept aside
  int32_t forcedFileType = 0;
  uint32_t resultsSortState = 0;
  fileinfoclass *previousVersion = nullptr;  // owned
  fileinfoclass *nextVersion = nullptr;      // owned
  StrStoreW changeDescription;
  int32_t listedLineCount = -1;
  uint32_t resultFlags = 0;
  int32_t saveCodePage = -1;       // -1 not decided
  uint8_t saveBom = 0;
  // Save Copy/Backup: where this document's last copy went and its encoding (-1: none yet).
  StrStoreW copyPath;
  int32_t copyCodePage = -1;
  uint8_t copyBom = 0;
  void *selectedMessage = nullptr; // not owned
  ValidatorMessages *messageList = nullptr;  // owned; read from the result on demand
  StrStoreW lastError;
  int32_t resultHandle = -1;       // owned engine handle; -1 none
  vlm::FileTime fileTime;
  uint8_t fileTimeValid = 0;
  uint32_t sizeWord = 0;
  int32_t unmodifiedCache = -1;    // 1 unmodified, 0 modified, -1 unknown (as last shown)
  StrStoreW path;
  int32_t overlongCache = -1;
  // The last load replaced bytes that are not valid in the document's encoding, so a save writes
  // the replacement characters instead; lossyAccepted once the user agreed to save it anyway.
  // Both are set again by every load (open, reload, download).
  uint8_t lossy = 0;
  uint8_t lossyAccepted = 0;

private:
  std::unique_ptr<DocumentWebSource> webSource_;
  int reloadFromWeb();
};

// Extension lookup in the file-type list: 7 for an empty path or an unknown extension; a path
// without extension gives, with flags 1, the "NoExtensionFileTypeID" type (-1 none), else 10.
// flags 2 also reads the extension of a web address's last segment. record receives a copy of
// the type (the list may be rebuilt by the next lookup).
int GetFileTypeOfPath(const char16_t *path, std::optional<DocumentFileType> *record, unsigned flags);
// A copy of the first record with the identifier (case-insensitive) or the type number.
std::optional<DocumentFileType> FindFileTypeById(std::u16string_view id);
std::optional<DocumentFileType> FindFileTypeByNumber(int type);

bool HasXHTMLDoctype(const vlm::EditDocument *document);
bool IsDocumentBlank(const vlm::EditDocument *document);
bool AreAllDocumentsUnmodified(const DocumentList *documents);
// flags 1 required; null when no document of the list has that editor document.
fileinfoclass *FindFileInfoByDocument(const DocumentList *documents, const vlm::EditDocument *document,
                                      unsigned flags);
// flags 0 re-decide file type and scheme; 1 or 4 the maximum line length to parse; 2 the line
// highlights, then a repaint of the main window.
void ApplyToAllDocuments(DocumentList *documents, unsigned flags);
void DeleteDocumentVersions(DocumentList *documents);

// Which way Undo or Redo Last Major Change goes along a document's version chain.
enum class VersionStep { Undo, Redo };
// The version an Undo (previous) or Redo (next) of document would show; null when there is none.
fileinfoclass *VersionFor(const fileinfoclass &document, VersionStep step);
// Puts that version into document's slot of the list (document is not deleted: the version keeps
// it as its next version for Undo, its previous one for Redo). Returns the version now listed;
// null, with nothing changed, when there is no version or document is not in the list.
fileinfoclass *StepDocumentVersion(DocumentList &documents, fileinfoclass &document, VersionStep step);

// Loads a file into an editor document: 0 loaded, -2 no editor document, -3 the file does not
// exist, -1 the load failed (reason in error). A negative default code page is detected from
// the file first (the system code page when detection finds nothing).
int LoadEditDocumentFromFile(const char16_t *path, vlm::EditDocument *document, int defaultCodePage,
                             StrStoreW &error);
