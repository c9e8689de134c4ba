// The check of a document against its file, and reloading one or all documents.
#include "mainwindow/reload/diskchanges.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kDocChangeAsk = 1;
constexpr int kDocChangeReload = 2;
constexpr int kDocChangeIgnore = 3;

constexpr int kAnswerReload = 100;
constexpr int kAnswerReloadAll = 102;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerDontReload = 101;

constexpr unsigned kQuestionType = 0x10020;
constexpr unsigned kWarningType = 0x10030;

// fileinfoclass::CheckFileChanged answers.
constexpr int kFileChanged = 1;
constexpr int kFileGone = 2;

// selectTab flags: report-only disk check, no reselection, no focus; and quiet reselection.
constexpr unsigned kSelectForReload = 0x7;
constexpr unsigned kSelectBack = 0x6;

// The files warned about as gone (until they are there again).
std::set<std::u16string>& goneWarned()
{
  static std::set<std::u16string> paths;
  return paths;
}

// One question or warning about a file at a time: a check drained from the command queue while
// the first box waits for its answer would stack a second box on it.
bool diskBoxOpen = false;

class DiskBoxScope {
public:
  DiskBoxScope() { diskBoxOpen = true; }
  ~DiskBoxScope() { diskBoxOpen = false; }
  DiskBoxScope(const DiskBoxScope&) = delete;
  DiskBoxScope& operator=(const DiskBoxScope&) = delete;
};

std::u16string quotedName(const fileinfoclass& document)
{
  StrStoreW name;
  return document.GetQuotedName(name, 1).toU16String();
}

int docChangeAction()
{
  return prg && prg->editorConfig ? prg->editorConfig->DocChangeAction : kDocChangeAsk;
}

DocumentTabs* tabsOf(TVLMQEForm& form) { return form.Panes() ? &form.Panes()->tabs() : nullptr; }

fileinfoclass* currentDocument(TVLMQEForm& form)
{
  DocumentTabs* tabs = tabsOf(form);
  return tabs ? tabs->GetCurrentDocument() : nullptr;
}

int askReload(TVLMQEForm& form, const fileinfoclass& document, int mode)
{
  ZRTDInfo extras;
  extras.flags |= ZRTD_RELOAD_SET | ZRTD_NO_CANCEL;
  if (mode & (kDiskCheckOfferAll | kDiskCheckDoAll))
    extras.flags |= ZRTD_RELOAD_ALL;
  const std::u16string content = u"Document " + quotedName(document) + u" has changed on disk. Reload?";
  return ShowTaskDialog(&form, content.c_str(), u"Velmora: Reload Document?", kQuestionType, u"Reload document?",
                        &extras);
}

void warnGone(TVLMQEForm& form, const fileinfoclass& document)
{
  const std::u16string content = u"Warning! Document " + quotedName(document) +
                                 u" appears to no longer exist.\n\nIt may have been deleted, renamed, moved.\n\n"
                                 u"If this is a document on a networked drive then the network connection may have "
                                 u"failed.";
  ShowTaskDialog(&form, content.c_str(), u"Velmora: Warning", kWarningType, u"Warning! Document gone.", nullptr);
}

} // namespace

int CheckDocumentOnDisk(TVLMQEForm& form, fileinfoclass* document, int mode, int* inOut)
{
  if (formstate::closing())
    return 3;
  if (!document)
    document = currentDocument(form);
  if (!document || !document->localFile)
    return 0;
  int result = 0;
  const int state = document->CheckFileChanged(1);
  if (state != kFileGone)
    goneWarned().erase(document->path.toU16String());
  switch (state) {
  case kFileChanged: {
    if (mode & kDiskCheckReportOnly)
      return 1;
    if (diskBoxOpen)
      return 0;
    DiskBoxScope asking;
    // The change is remembered before the question: whatever the answer, it is asked once.
    document->SetFileTime(document->path.getBuffer());
    bool reload = false;
    bool reloadAllNow = false;
    if (inOut && (*inOut & 1)) {
      reload = true;
    } else {
      switch (docChangeAction()) {
      case kDocChangeReload:
        reload = true;
        break;
      case kDocChangeIgnore:
        break;
      default: {
        const int answer = askReload(form, *document, mode);
        if (answer == kAnswerReload) {
          reload = true;
        } else if (answer == kAnswerReloadAll) {
          reload = true;
          reloadAllNow = true;
          if (inOut)
            *inOut |= 1;
        }
        break;
      }
      }
    }
    if (reload) {
      if (ReloadDocument(form, document, 0) != kReloaded)
        result = 2;
      if (reloadAllNow && (mode & kDiskCheckDoAll))
        ReloadAllDocuments(form, nullptr, kReloadAllChangedOnly | kReloadAllCountOneMore);
    }
    break;
  }
  case kFileGone:
    // A report-only check (closing the document asks it) only wants to know about changes.
    if (!(mode & kDiskCheckReportOnly) && !diskBoxOpen &&
        (goneWarned().insert(document->path.toU16String()).second || !(mode & kDiskCheckQuietGone))) {
      DiskBoxScope warning;
      warnGone(form, *document);
    }
    break;
  default:
    break;
  }
  return result;
}

namespace {

bool revalidateOnReload()
{
  return prg && prg->interfaceSettings && (prg->interfaceSettings->Flags2V45 & kF2RevalidateOnReload);
}

} // namespace

int ReloadDocument(TVLMQEForm& form, fileinfoclass* document, unsigned flags)
{
  if (!document)
    return kReloadNoDocument;
  if (!document->CanReload()) {
    ShowTaskDialog(&form, u"This document cannot be reloaded.", u"Velmora: Can't Reload", kWarningType,
                   u"Can't reload document.", nullptr);
    return kReloadNotPossible;
  }
  if (document->editDocument && document->editDocument->isModified()) {
    ZRTDInfo extras;
    extras.flags |= ZRTD_RELOAD_SET;
    if (!(flags & kReloadOfferCancel))
      extras.flags |= ZRTD_NO_CANCEL;
    extras.setFooterWarning(u"The changes will be lost if the document is reloaded.", 0);
    const std::u16string content = u"Lose changes and reload " + quotedName(*document) + u"?";
    const int answer = ShowTaskDialog(&form, content.c_str(), u"Velmora: Reload Document?", kQuestionType,
                                      u"Reload document?", &extras);
    if (answer == kAnswerDontReload)
      return kReloadDeclined;
    if (answer == kAnswerCancel)
      return kReloadCancelled;
  }
  const bool hadResults = document->GetState(3) == 1;
  const int loaded = document->Reload();
  if (loaded < 0) {
    std::u16string content = u"Error reloading " + quotedName(*document) + u".";
    content += loaded == -2 ? u" Could not reload from the web." : u" The document may have been renamed, deleted, or moved.";
    form.ShowUserMessage(content.c_str(), u"Velmora: Error", nullptr, u"Can't reload document.", 1);
    form.UpdateWindowCaption();
    // Not reported as success: the document kept its text.
    return kReloadFailed;
  }
  if (loaded == 1)
    RecentFileEncodingChanged(document->path.toU16String(), document->saveCodePage);
  // The status line belongs to the shown document. A document that had results is validated
  // again whether shown or not: a document in the background gets its results without counts on
  // the status line.
  const bool shown = document == currentDocument(form);
  if (shown && document->editDocument)
    form.UpdateStatusBar(0x4, !document->editDocument->isModified(), document->editDocument->isReadOnly());
  if (hadResults && !(flags & kReloadNoRevalidate) && revalidateOnReload())
    form.ValidateIt(nullptr, document, 2, -1);
  StrStoreW codePage;
  const std::u16string status = u"Reloaded " + quotedName(*document) + document->GetCodePageName(codePage, 11).toU16String();
  form.SetStatusText(status.c_str(), kStatusSuccess);
  form.UpdateWindowCaption();
  return kReloaded;
}

void ReloadAllDocuments(TVLMQEForm& form, QObject*, unsigned flags)
{
  DocumentTabs* tabs = tabsOf(form);
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!formstate::startupFinished() || formstate::closing() || !tabs || !run || !run->documents)
    return;
  fileinfoclass* remembered = tabs->GetCurrentDocument();
  QTabBar* tabControl = tabs->GetCurrentTabControl();
  int count = 0;
  bool cancelled = false;
  // Reloaded documents that had results, validated again once the shown one is back.
  std::vector<fileinfoclass*> revalidate;
  // A copy of the list: a reload never closes a document, but the list is not ours to hold.
  std::vector<fileinfoclass*> documents;
  for (unsigned i = 0; i < run->documents->getCount(); ++i)
    documents.push_back(run->documents->getPointer(i));
  for (fileinfoclass* document : documents) {
    if (!document || !document->CanReload())
      continue;
    if ((flags & kReloadAllChangedOnly) && document->CheckFileChanged(0) != kFileChanged)
      continue;
    // The document's own tab (tabs may have been moved, so its list position is no tab index) is
    // shown when the reload asks about its changes; one that reloads without a question is not
    // laid out in the view twice on the way.
    if (document->editDocument && document->editDocument->isModified())
      tabs->selectTab(tabControl, document, nullptr, kSelectForReload);
    const bool hadResults = document->GetState(3) == 1;
    const int result = ReloadDocument(form, document, kReloadOfferCancel | kReloadNoRevalidate);
    if (result == kReloadCancelled) {
      cancelled = true;
      break;
    }
    if (result == kReloaded) {
      ++count;
      if (hadResults)
        revalidate.push_back(document);
    }
  }
  if (remembered) {
    tabs->selectTab(tabControl, remembered, nullptr, kSelectBack);
    if (remembered->editDocument)
      form.UpdateStatusBar(0x4, !remembered->editDocument->isModified(), remembered->editDocument->isReadOnly());
  }
  if (revalidateOnReload()) {
    // The documents in the background first, the shown one last: its counts end on the status line.
    std::stable_partition(revalidate.begin(), revalidate.end(), [remembered](fileinfoclass* d) { return d != remembered; });
    for (fileinfoclass* document : revalidate)
      form.ValidateIt(nullptr, document, 2, -1);
  }
  if (flags & kReloadAllCountOneMore)
    ++count;
  std::u16string status = std::u16string(QString::number(count).toStdU16String()) + u" document" +
                          (count == 1 ? u"" : u"s") + u" reloaded.";
  if (cancelled)
    status += u" Operation cancelled by user.";
  form.SetStatusText(status.c_str(), kStatusSuccess);
}

void FileReloadClick(TVLMQEForm& form)
{
  if (!formstate::startupFinished() || formstate::closing())
    return;
  ReloadDocument(form, currentDocument(form), kReloadOfferCancel);
}

void FileReloadAllClick(TVLMQEForm& form)
{
  if (!formstate::startupFinished() || formstate::closing())
    return;
  ReloadAllDocuments(form, nullptr, 0);
}

ForegroundReturns::Kind ForegroundReturns::stateChanged(bool active, bool ownBoxMoment)
{
  if (active) {
    if (!away_)
      return kNoReturn;
    away_ = false;
    return awayAroundBox_ || ownBoxMoment ? kReturnAroundOwnBox : kReturnFromAway;
  }
  if (!away_) {
    away_ = true;
    awayAroundBox_ = ownBoxMoment;
  } else if (!ownBoxMoment) {
    awayAroundBox_ = false;
  }
  return kNoReturn;
}

void ApplicationActivateEvent(TVLMQEForm&)
{
  if (formstate::closing())
    return;
  formstate::updateInserterToolbars(2);
  formstate::queueCommand(u"-CheckForFileTimeChange", 2);
}
