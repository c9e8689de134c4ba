// The document record: construction and destruction, names, numbers and states, tab and
// modified state, web source, file time, long lines, results and the list-wide helpers.
#include "validation/documents/fileinfoclass.h"

#include "app/dialogs/taskdialog.h"
#include "foundation/files/filestorew.h"
#include "foundation/text/strconv.h"
#include "platform/base/charclass.h"
#include "platform/base/widecompare.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"

#include <sys/stat.h>

namespace {

// The name used when the path is empty, unless GetName gets flag 0x400.
constexpr char16_t kUntitled[] = u"[Untitled]";
// Longest last segment of a web address kept as the short name. A longer or empty segment is shown
// as "..." followed by the address's last 25 characters.
constexpr int kShortWebNameLimit = 25;
// The counters are sized once here at construction, and ClearResults only zeroes them.
constexpr int kCounterSlots = 18; // message counters [0]..[17]
// How many leading characters IsDocumentBlank checks before it falls back to the line-by-line
// scan.
constexpr int kBlankProbeChars = 4096;

// Everything after the last '/' of a path (the whole text when it has none).
std::u16string fileNamePart(std::u16string_view path)
{
  // Example: "/a/b.html" gives "b.html", "b.html" gives itself, and "/dir/" gives an empty string.
  const auto slash = path.find_last_of(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

bool pathExists(const StrStoreW &path)
{
  struct stat st;
  // An empty path counts as missing without asking the file system.
  return !path.isEmpty() && ::stat(vlm::nativePath(path.view()).c_str(), &st) == 0;
}

} // namespace

fileinfoclass::fileinfoclass(DocumentList *documentList) : messageCounters(kCounterSlots, 0), documents(documentList)
{
  DocumentServices &services = documentServices();
  editDocument = new vlm::EditDocument(services.editDocumentOwner());
  services.prepareEditDocument(*editDocument, 0x40);
  // A back-pointer from the editor document to its record.
  editDocument->tag = this;
  // GetInteger(0x8000) needs no result handle, so it can be called during construction. It gives 7
  // when bit 0x20 of interfaceFlags2V45 is set, else 0.
  resultsSortState = static_cast<uint32_t>(GetInteger(0x8000));
}

fileinfoclass::~fileinfoclass()
{
  // Each version's destructor deletes its own previous and next versions, so the whole chain goes
  // with this record.
  delete previousVersion;
  previousVersion = nullptr;
  delete nextVersion;
  nextVersion = nullptr;
  try {
    // A current document is cleared and its results pane refreshed (3). Any other document is only
    // cleared (1). In both cases the handle is freed.
    ClearResults(documentServices().isCurrentDocument(*this) ? 3 : 1);
  } catch (...) {
    // A destructor cannot report; the handle was already given up.
  }
  webSource_.reset();
  // Views showing the editor document let it go when it announces its end.
  delete editDocument;
  editDocument = nullptr;
}

// --- names ---

StrStoreW &fileinfoclass::GetName(StrStoreW &out, unsigned flags) const
{
  // Each flag that applies overwrites out, in the order 0x800, 1, 2, 8, 0x10, so the last one
  // wins. Example: flags 0x11 yields the short display name.
  out.setString(nullptr);
  // 0x200 adds flags 2 and 8: the path (or "[Untitled]"), then the web address for a web document.
  if (flags & 0x200)
    flags |= 10;
  if (flags & 0x800) {
    const auto slash = path.view().find_last_of(u'/');
    // This is the folder without its trailing slash. It is empty when the path has no slash.
    out.setString(slash == std::u16string_view::npos ? u"" : std::u16string(path.view().substr(0, slash)).c_str());
  }
  auto nameOfFlag2 = [&]() -> std::u16string {
    if (!path.isEmpty())
      return path.toU16String();
    return (flags & 0x400) ? std::u16string() : std::u16string(kUntitled);
  };
  if (flags & 1)
    out.setString(fileNamePart(nameOfFlag2()).c_str());
  if (flags & 2)
    out.setString(nameOfFlag2().c_str());
  // The address replaces the name only for a non-local document whose address is non-empty.
  if ((flags & 8) && !localFile && webSource_) {
    const std::u16string address = webSource_->address();
    if (!address.empty())
      out.setString(address.c_str());
  }
  if (flags & 0x10) {
    std::u16string name;
    if (localFile) {
      name = fileNamePart(path.view());
    } else if (webSource_ && !webSource_->address().empty()) {
      const std::u16string address = webSource_->address();
      std::u16string_view rest(address);
      rest = rest.substr(0, rest.find_first_of(u"?#"));
      const auto slash = rest.find_last_of(u'/');
      name = std::u16string(slash == std::u16string_view::npos ? rest : rest.substr(slash + 1));
      if (name.empty() || name.size() > static_cast<std::size_t>(kShortWebNameLimit)) {
        const std::size_t keep = std::min<std::size_t>(address.size(), kShortWebNameLimit);
        name = u"..." + address.substr(address.size() - keep);
      }
    }
    // A document with neither a local path name nor a web address falls back to the file-name part
    // of the flag-2 name.
    if (name.empty())
      name = fileNamePart(nameOfFlag2());
    // "**" marks unsaved edits. Flag 0x100 leaves it off, which is how GetQuotedName asks for the
    // name.
    if (!(flags & 0x100) && editDocument && editDocument->isModified())
      name += u"**";
    out.setString(name.c_str());
  }
  return out;
}

StrStoreW &fileinfoclass::GetQuotedName(StrStoreW &out, unsigned flags) const
{
  out.setString(nullptr);
  // Without flag 1 the result stays empty.
  if (!(flags & 1))
    return out;
  StrStoreW name;
  if (IsFromWeb()) {
    out.append(u"\"");
    out.append(GetName(name, 0x110));
    out.append(u"\" [");
    out.append(GetName(name, 10));
    out.append(u"]");
  } else {
    out.append(u"\"");
    out.append(GetName(name, 1));
    out.append(u"\"");
  }
  return out;
}

// --- numbers and states ---

int fileinfoclass::GetInteger(int getwhat)
{
  DocumentServices &services = documentServices();
  // The first switch rejects bad codes, answers 0x8000 and the no-handle cases. The second switch
  // computes the rest.
  switch (getwhat) {
  case 1:
  case 2:
  case 8:
  case 4096:
  case 8192:
    // Codes that need the result give -1 without a handle, before the engine is asked.
    if (resultHandle == -1)
      return -1;
    break;
  case 0x8000:
    return (services.interfaceFlags2V45() & 0x20) ? 7 : 0;
  default: {
    const std::u16string content =
        u"Error in call to fileinfoclass::GetInteger(); bad getwhat value " + StrStoreW(getwhat).toU16String() + u".";
    ShowTaskDialog(nullptr, content.c_str(), u"Velmora: Error", 0x10010, u"Error!", nullptr);
    return -1;
  }
  }
  switch (getwhat) {
  case 1:
    return services.engineInteger(resultHandle, 6000);
  case 2:
    return services.engineInteger(resultHandle, 6001);
  case 8:
    return services.engineInteger(resultHandle, 6003);
  case 4096:
    // When the engine cannot be asked, each term is -1, so 4096 gives -2.
    return services.engineInteger(resultHandle, 6000) + services.engineInteger(resultHandle, 6001);
  default: // 8192
    // The counters are read only after the message list is brought up to date. The result is
    // errors [1] plus warnings [2].
    services.updateMessages(*this);
    return messageCounters[1] + messageCounters[2];
  }
}

int fileinfoclass::GetState(int code)
{
  switch (code) {
  case 1:
    // Code 1 recomputes the XHTML bit from the first two lines on every call and keeps the other
    // bits.
    xhtmlFlags = HasXHTMLDoctype(editDocument) ? (xhtmlFlags | 1) : (xhtmlFlags & ~1u);
    return static_cast<int>(xhtmlFlags);
  case 2:
    return editDocument ? editDocument->lineCount() : 0;
  case 3:
    return resultHandle != -1 ? 1 : 0;
  default:
    return -1;
  }
}

const char16_t *fileinfoclass::GetString(unsigned flags)
{
  if ((flags & 0x10) && webSource_) {
    // The address is copied into scratchText so the returned pointer stays valid until the next
    // call that fills it.
    scratchText.setString(webSource_->address().c_str());
    return scratchText.getBuffer();
  }
  return (flags & 2) ? u"" : nullptr;
}

// --- predicates ---

bool fileinfoclass::CanReload() const
{
  // A web document without an address cannot be reloaded.
  return localFile || (webSource_ && !webSource_->address().empty());
}

bool fileinfoclass::IsEditable() const
{
  return editDocument && !editDocument->isReadOnly();
}

bool fileinfoclass::IsHTMLOrValidated() const
{
  // True for an HTML or PHP file type, or for any document with a result handle.
  return fileType == kFileTypeHtml || fileType == kFileTypePhp || resultHandle != -1;
}

bool fileinfoclass::IsFromWeb() const
{
  return !localFile && webSource_ && !webSource_->address().empty();
}

// --- modified state and tabs ---

void fileinfoclass::SetSaved(bool saved)
{
  if (editDocument)
    editDocument->setModified(!saved);
  UpdateModifiedState();
}

void fileinfoclass::UpdateModifiedState()
{
  if (!editDocument)
    return;
  const int unmodified = editDocument->isModified() ? 0 : 1;
  // The tab is redrawn only when the state differs from the last one shown. The initial -1 makes
  // the first call always redraw.
  if (unmodified != unmodifiedCache)
    RefreshTab(3);
  unmodifiedCache = unmodified;
}

void fileinfoclass::RefreshTab(unsigned flags)
{
  // Only a record held in a list updates its tab. Only bit 2 of the flags is passed on.
  if ((flags & 1) && documents)
    documentServices().updateTabName(*this, flags & 2);
}

void fileinfoclass::SetStateFlag(uint32_t bits, bool on)
{
  if (bits & kDocNotYetSaved) {
    // Clearing kDocNotYetSaved re-decides the file type and redraws the tab, but only on a real
    // transition from set. The bit is cleared first so ApplyFileTypeAndScheme sees it off.
    if (!on && (stateFlags & kDocNotYetSaved)) {
      stateFlags &= ~kDocNotYetSaved;
      ApplyFileTypeAndScheme();
      RefreshTab(3);
    } else if (on && editDocument) {
      editDocument->setReadOnly(false);
    }
  }
  stateFlags = on ? (stateFlags | bits) : (stateFlags & ~bits);
}

// --- web source, file time, lines ---

void fileinfoclass::SetWebSource(std::unique_ptr<DocumentWebSource> &source, unsigned flags)
{
  webSource_ = std::move(source);
  // Flag 2 keeps the save code page. Otherwise it follows the charset, with the current value kept
  // when no charset is named.
  if (!(flags & 2) && webSource_)
    saveCodePage = webSource_->charsetCodePage(saveCodePage);
}

int fileinfoclass::SetFileTime(const char16_t *filePath)
{
  unsigned size = 0;
  bool ok = false;
  const vlm::FileTime time = getFileWriteTime(filePath, &size, &ok);
  if (!ok) {
    // Flags 0x201 mark an error with no dialog, so the default services show nothing.
    documentServices().showUserMessage(u"fileinfoclass::SetFileTime() failed", nullptr, nullptr, nullptr, 0x201);
    // The record is zeroed so later comparisons in CheckFileChanged do not use a stale time.
    fileTime = {};
    sizeWord = 0;
    fileTimeValid = 0;
    return -1;
  }
  fileTime = time;
  sizeWord = size;
  fileTimeValid = 1;
  return 0;
}

int fileinfoclass::CheckFileChanged(unsigned flags)
{
  if (!localFile)
    return 0;
  if (pathExists(path)) {
    unsigned size = 0;
    bool ok = false;
    const vlm::FileTime time = getFileWriteTime(path.getBuffer(), &size, &ok);
    if (!ok)
      return -1;
    // Any difference in write time or size from what SetFileTime stored counts as changed.
    return (time == fileTime && size == sizeWord) ? 0 : 1;
  }
  // With flag 1, a gone file has its stored time dropped and the document marked modified. Because
  // the values are then zero, this happens only once. The result is 2 either way.
  if ((flags & 1) && !(fileTime == vlm::FileTime{} && sizeWord == 0)) {
    fileTime = {};
    sizeWord = 0;
    fileTimeValid = 0;
    SetSaved(false);
  }
  return 2;
}

bool fileinfoclass::HasOverlongLines(int &computed, int &longest, int &longestLine)
{
  computed = 0;
  // On a cache hit, computed is 0 and longest and longestLine are left as the caller passed them.
  if (overlongCache != -1)
    return overlongCache == 1;
  longest = 0;
  longestLine = 0;
  if (editDocument) {
    const int lines = editDocument->lineCount();
    for (int i = 0; i < lines; ++i) {
      const int length = editDocument->lineLength(i);
      if (length > longest) {
        longest = length;
        longestLine = i + 1;
      }
    }
  }
  overlongCache = longest > documentServices().maxLineLengthToParse() ? 1 : 0;
  computed = 1;
  return overlongCache == 1;
}

int fileinfoclass::CopyLines(FileStoreW &store, unsigned flags) const
{
  if (!editDocument)
    return -1;
  int lines = editDocument->lineCount();
  // Flag 1 caps the copy at the first 25 lines.
  if ((flags & 1) && lines > 25)
    lines = 25;
  for (int i = 0; i < lines; ++i)
    store.lines.addPointer(new StrStoreW(editDocument->lineText(i)));
  return 0;
}

// --- results ---

void fileinfoclass::SetResultsHandle(int handle, unsigned flags)
{
  // A negative handle is ignored. So is the handle already kept, which therefore is never freed by
  // re-passing it.
  if (handle < 0 || handle == resultHandle)
    return;
  if ((flags & kKeepKeptResult) && resultHandle != -1) {
    // The new handle will not be kept, so it is freed here.
    documentServices().freeResultHandle(handle);
    return;
  }
  // The old results must go before the new handle is stored, since ClearResults frees whatever
  // resultHandle holds.
  ClearResults(kClearResults);
  resultHandle = handle;
  // The messages are marked stale so they are read from the new result.
  messagesUpToDate = 0;
  ApplyFileTypeAndScheme();
}

void fileinfoclass::ClearResults(unsigned flags)
{
  DocumentServices &services = documentServices();
  if (flags & kClearResults) {
    // The results list drops its rows first, because they point at the messages deleted below.
    services.clearResultsList(*this);
    for (unsigned i = 0; i < messageCounters.getCount(); ++i)
      messageCounters[static_cast<int>(i)] = 0;
    selectedMessage = nullptr;
    DropMessages();
    messagesUpToDate = 0;
    resultFlags = 0;
    listedLineCount = -1;
    if (editDocument)
      editDocument->markerSet(0).clear();
    ClearLineHighlights(1);
    if (resultHandle != -1) {
      const int handle = resultHandle;
      // The field is reset before freeing. With kClearKeepHandle the handle is only forgotten.
      resultHandle = -1;
      if (!(flags & kClearKeepHandle))
        services.freeResultHandle(handle);
    }
  }
  // The refresh passes 4 when results were just cleared. With 0x10 it is skipped while the pane
  // shows another document.
  if ((flags & kClearRefresh) && !((flags & kClearUnlessOtherShown) && services.resultsListShowsOther(*this)))
    services.refreshResultsPane(*this, (flags & kClearResults) ? 4 : 0);
}

void fileinfoclass::ClearLineHighlights(unsigned flags)
{
  if (editDocument)
    editDocument->markerSet(1).clear();
  if (flags & 1)
    documentServices().clearViewHighlights(*this);
}

// --- list-wide helpers ---

bool HasXHTMLDoctype(const vlm::EditDocument *document)
{
  if (!document)
    return false;
  for (int line = 0; line < 2 && line < document->lineCount(); ++line) {
    const std::u16string text = document->lineText(line);
    if (text.size() >= 9 && vlm::compareNoCaseN(text.c_str(), u"<!doctype", 9) == 0 &&
        findNoCase(text.c_str(), u"xhtml") >= 0)
      return true;
  }
  return false;
}

bool IsDocumentBlank(const vlm::EditDocument *document)
{
  // A missing document, or one with no lines, counts as blank.
  if (!document || document->lineCount() == 0)
    return true;
  // Asked by every idle call: a page shows it is not blank in its first characters, so look
  // there before copying whole lines (a minified page is one line of megabytes).
  for (char16_t c : document->textRange(0, kBlankProbeChars))
    if (!isSpaceChar(c))
      return false;
  // The full scan runs only when every probed character was whitespace.
  for (int line = 0; line < document->lineCount(); ++line)
    for (char16_t c : document->lineText(line))
      if (!isSpaceChar(c))
        return false;
  return true;
}

bool AreAllDocumentsUnmodified(const DocumentList *documents)
{
  // A null list gives false, not true.
  if (!documents)
    return false;
  for (unsigned i = 0; i < documents->logicalLength(); ++i) {
    const fileinfoclass *d = documents->getPointer(i);
    // Records without an editor document count as unmodified.
    if (d && d->editDocument && d->editDocument->isModified())
      return false;
  }
  return true;
}

fileinfoclass *FindFileInfoByDocument(const DocumentList *documents, const vlm::EditDocument *document,
                                      unsigned flags)
{
  // Without flag 1 this always returns null.
  if (!documents || !document || !(flags & 1))
    return nullptr;
  for (unsigned i = 0; i < documents->logicalLength(); ++i) {
    fileinfoclass *d = documents->getPointer(i);
    if (d && d->editDocument == document)
      return d;
  }
  return nullptr;
}

void ApplyToAllDocuments(DocumentList *documents, unsigned flags)
{
  if (!documents)
    return;
  DocumentServices &services = documentServices();
  for (unsigned i = 0; i < documents->logicalLength(); ++i) {
    fileinfoclass *d = documents->getPointer(i);
    if (!d)
      continue;
    // Only flags 0 re-decides types. Flag 2 refreshes highlights only when neither 1 nor 4 is set,
    // but the repaint below follows any flag 2. Example: flags 3 sets line limits and repaints
    // without refreshing highlights.
    if (flags == 0)
      d->ApplyFileTypeAndScheme();
    else if ((flags & 1) || (flags & 4)) {
      if (d->editDocument)
        d->editDocument->setMaxLineLengthToParse(services.maxLineLengthToParse());
    } else if (flags & 2)
      services.refreshLineHighlights(*d);
  }
  if (flags & 2)
    services.updateInterface(0x4000000);
}

void DeleteDocumentVersions(DocumentList *documents)
{
  if (!documents)
    return;
  for (unsigned i = 0; i < documents->logicalLength(); ++i) {
    fileinfoclass *d = documents->getPointer(i);
    if (!d)
      continue;
    // Each deleted version takes its own chain with it through its destructor.
    delete d->previousVersion;
    d->previousVersion = nullptr;
    delete d->nextVersion;
    d->nextVersion = nullptr;
  }
}
