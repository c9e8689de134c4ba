// Opening documents: AddNewFileTab, FindOpenDocument, File > Open and dropped files.
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/web/openfromweb.h"
#include "validation/web/fileinfoextraclass.h"

#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/ui/dialogprep.h"
#include "foundation/paths/pathprocessorw.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/encoding/fileencodingdlg.h"
#include "mainwindow/files/filequestions.h"
#include "mainwindow/files/lossysave.h"
#include "mainwindow/files/openfilesdialog.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/panes/panelinks.h"
#include "platform/base/fileio.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTabBar>

namespace {

// 100 and 101 are the answers of the first and second custom buttons, in the order loadWithRetry
// adds them.
enum { kAnswerTryAgain = 100, kAnswerRemoveFromList = 101, kAnswerYes = 6 };

constexpr uint32_t kValidateOnOpen = 0x2;  // interface option word "Flags2V45"

// The search ignores case, so "/tmp/~VLM_a.htm" matches "/~vlm_".
bool containsNoCase(const std::u16string &text, const QString &part)
{
  return QString::fromStdU16String(text).contains(part, Qt::CaseInsensitive);
}

std::u16string fileNamePart(const std::u16string &path)
{
  // Only '/' separates: "a/b/c.htm" gives "c.htm", and a path with no slash is returned whole.
  const size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Anything under the name counts: what is not a file is refused with its reason when opened.
bool fileExists(const std::u16string &path)
{
  return vlm::fileKind(path) != vlm::FileKind::missing;
}

} // namespace

QStringList qtNameFilters(const std::u16string &filterText)
{
  // Example: "HTML (*.htm;*.html)|*.htm;*.html|All (*.*)|*.*" gives "HTML (*.htm *.html)" and "All
  // (*.*)". The name keeps its text before '(' and the pattern field supplies the bracket. A
  // trailing unpaired part is dropped by the i + 1 test, and empty patterns from ";;" are skipped.
  const QStringList parts = QString::fromStdU16String(filterText).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open >= 0)
      name = name.left(open);
    name = name.trimmed();
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &pattern : patterns)
      pattern = pattern.trimmed();
    filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

// The host is taken from tabs once and used for this object's whole life.
DocumentFiles::DocumentFiles(DocumentTabs &tabs, QWidget *form) : tabs_(tabs), host_(tabs.host()), form_(form) {}

DocumentFiles::~DocumentFiles() = default;

QFileDialog &DocumentFiles::openDialog()
{
  // Made with form_ as parent on first call and then reused, so folder, filter and size carry over
  // between opens.
  if (!openDialog_)
    openDialog_ = std::make_unique<OpenFilesDialog>(form_);
  return *openDialog_;
}

QFileDialog &DocumentFiles::saveDialog()
{
  if (!saveDialog_) {
    saveDialog_ = std::make_unique<QFileDialog>(form_);
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    // Save mode, file mode and column widths are set only when the dialog is made.
    FitFileDialogColumns(*saveDialog_);
  }
  return *saveDialog_;
}

TFileEncodingDlg &DocumentFiles::encodingDialog()
{
  if (!encodingDialog_)
    encodingDialog_ = std::make_unique<TFileEncodingDlg>(form_);
  return *encodingDialog_;
}

fileinfoclass *DocumentFiles::FindOpenDocument(const char16_t *path, QTabBar **tabOut)
{
  // A null or empty path never matches, so blank documents are never found. Nothing is found while
  // the host is closing.
  if (!path || !*path || !prg || host_.closing())
    return nullptr;
  DocumentList *documents = host_.documents();
  if (!documents)
    return nullptr;
  const std::u16string_view wanted(path);
  for (size_t i = 0; i < documents->getCount(); ++i) {
    fileinfoclass *document = documents->getPointer(i);
    // Exact comparison: "/a/B.htm" and "/a/b.htm" are different documents. tabOut gets the current
    // tab control, which need not be the one showing the document.
    if (document && document->path.toU16String() == wanted) {
      if (tabOut)
        *tabOut = tabs_.GetCurrentTabControl();
      return document;
    }
  }
  return nullptr;
}

int DocumentFiles::loadWithRetry(fileinfoclass &document, const std::u16string &path, unsigned flags)
{
  // Loops until the load returns 0 or the user stops. Try Again reloads into the same document
  // object.
  for (;;) {
    if (document.LoadFromFile(path.c_str(), 1) == 0)
      return 0;
    bool offerRemove = false;
    // Remove from List is offered only when the open came from the recent list and the path is
    // still found in Reopen.
    if ((flags & kAddFromRecentList) && prg && prg->interfaceSettings)
      offerRemove = prg->interfaceSettings->Reopen.findString(path.c_str(), 4) >= 0;
    ZRTDInfo extras;
    extras.flags |= ZRTD_ADD_CANCEL | ZRTD_REMOVE_OK;
    extras.addCustomButton(u"&Try Again");
    if (offerRemove)
      extras.addCustomButton(u"&Remove from List");
    std::u16string content = u"An error occurred trying to open \"" + path +
                             u"\".\n\nThe document may not exist or it may have been renamed, deleted, "
                             u"moved, or temporarily locked by an anti-virus program.";
    if (!document.lastError.isEmpty())
      content += u"\n\nMore info: " + document.lastError.toU16String();
    const char16_t *instruction =
        offerRemove ? u"Can't open document from the recent files list." : u"Can't open document.";
    // An error, shown with the error icon (it offers Try Again, but it is no question).
    const int answer = ShowTaskDialog(form_, content.c_str(), u"Velmora: Error Opening File", 0x10010,
                                      instruction, &extras);
    if (answer == kAnswerTryAgain)
      continue;
    if (answer == kAnswerRemoveFromList && offerRemove) {
      StringArrayStoreW &recent = prg->interfaceSettings->Reopen;
      // The index is looked up again, not kept from the earlier search.
      const int at = recent.findString(path.c_str(), 4);
      if (at >= 0) {
        recent.removePointerAt(static_cast<unsigned>(at));
        host_.recentFilesChanged();
      }
    }
    // A failed open is reported in the error colour.
    if (!(flags & kAddQuiet))
      host_.setStatusText(content, 2);
    return -6;
  }
}

int DocumentFiles::AddNewFileTab(AddNewFileTabParmClass &parm)
{
  if (!prg || host_.closing())
    return 3;
  // Set on the host at each call and read back further down (already-open case, end of open), so
  // the latest call decides.
  host_.showAfterOpen() = (parm.flags & kAddDontShow) ? 0 : 1;
  // Maps AddFileFlag bits to selectTab bits. For example, flags 0x1180 (Quiet, SelectQuietly,
  // NotYetSaved) give 0x1000 | 0x4 | 0x40 = 0x1044.
  const unsigned selectFlags = ((parm.flags & kAddSelectQuietly) ? 0x4 : 0) | (parm.flags & kAddQuiet) |
                               ((parm.flags & kAddNotYetSaved) ? 0x40 : 0);
  // With a prepared web source, parm.path is ignored. A null path becomes empty, which means a
  // blank document.
  const std::u16string path = (parm.flags & kAddPreparedWebSource) || !parm.path ? std::u16string() : parm.path;

  if (containsNoCase(path, QStringLiteral("/~vlm_"))) {
    const std::u16string content =
        u"This appears to be a Velmora temporary file.\n\nThe file is \"" + path + u"\".";
    // Any answer other than Yes returns 4 before anything is opened.
    if (ShowTaskDialog(form_, content.c_str(), u"Velmora: Open this Document?", 0x10024,
                       u"Open this file anyway?", nullptr) != kAnswerYes)
      return 4;
  }

  // Step 5: an address or a prepared web source is downloaded first; the open follows when the
  // transfer completes, with the parameters the download keeps.
  const QString address = QString::fromStdU16String(path);
  if (((parm.flags & kAddPreparedWebSource) && parm.webSource) ||
      ((parm.flags & kAddDownloadHttp) && (address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                                           address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))))
    return StartAddNewFileTabDownload(parm, path);

  // An already open document is only selected, with 0x2 added to the select flags. The file is not
  // loaded again here, and parm.codePage is not applied.
  if (fileinfoclass *open = FindOpenDocument(path.c_str())) {
    if (!(parm.flags & kAddNoSelect)) {
      if (tabs_.selectTab(tabs_.GetCurrentTabControl(), open, nullptr, selectFlags | 0x2) < 0)
        return -3;
    }
    if (host_.showAfterOpen())
      host_.focusCurrentView();
    if (!(parm.flags & kAddQuiet)) {
      StrStoreW quoted, encoding;
      host_.setStatusText(u"Already opened: " + open->GetQuotedName(quoted, 1).toU16String() +
                              open->GetCodePageName(encoding, 11).toU16String(),
                          4);
    }
    return 0;
  }

  // A folder is no document: said plainly, instead of a file-type question and a load failure
  // that blames an anti-virus program.
  if (!path.empty() && QFileInfo(QString::fromStdU16String(path)).isDir()) {
    const std::u16string content = u"\"" + path + u"\" is a folder, not a document.";
    ShowTaskDialog(form_, content.c_str(), u"Velmora: Error Opening File", 0x10010, u"Can't open document.", nullptr);
    if (!(parm.flags & kAddQuiet))
      host_.setStatusText(content, 2);
    return -6;
  }

  if (!(parm.flags & kAddNoTypeQuestion) && !path.empty()) {
    const int type = GetFileTypeOfPath(path.c_str(), nullptr, 0);
    // Type 10 asks only when no file type is set for files without an extension.
    if (type == 7 || (type == 10 && documentServices().noExtensionFileTypeId().empty())) {
      // A path under "temporary internet files" that ends in ']' becomes a web document without a
      // question.
      if (containsNoCase(path, QStringLiteral("temporary internet files")) && path.back() == u']') {
        parm.flags |= kAddWebDocument;
      } else {
        const std::u16string content = u"The file \"" + fileNamePart(path) +
                                       u"\" does not have a recognizable file type.\n\nWould you like to "
                                       u"open this file in the editor anyway?";
        ZRTDInfo extras;
        extras.setFooterInfo(u"You can add your own recognizable file types using the 'File Types' page at "
                             u"'Options->Editor Options' to avoid this message in the future.",
                             0);
        extras.verifyText.setString(u"Open 'File Types' options page");
        const int answer = ShowTaskDialog(form_, content.c_str(), u"Velmora: Open in Editor?", 0x10024,
                                          u"Open in editor?", &extras);
        // The checkbox queues the File Types page whatever the answer.
        if (extras.verifyState & 1)
          QueueCommand(prg->runState, u"-EditorOptionsOpenFileTypesPage", 0);
        if (answer != kAnswerYes)
          return 1;
      }
    }
  }

  if (!path.empty()) {
    // Declined returns 1; any other outcome besides goAhead returns -6.
    const FileQuestion asked = askBeforeOpening(form_, path);
    if (asked != FileQuestion::goAhead)
      return asked == FileQuestion::declined ? 1 : -6;
  }

  // Tab control and pane are checked before any document is made, so these failures leave nothing
  // behind.
  QTabBar *tabControl = parm.tabControl ? parm.tabControl : tabs_.GetCurrentTabControl();
  if (!tabControl)
    return ReportFunctionError(-8, u"AddNewFileTab", u"cannot get TabControl");
  tabinfoclass *pane = paneOfTabControl(tabControl);
  if (!pane)
    return ReportFunctionError(-7, u"AddNewFileTab", u"tabinfo is NULL");
  DocumentList *list = host_.documents();

  // The unique_ptr owns the document until the list takes it, so every return before release frees
  // it.
  auto document = std::make_unique<fileinfoclass>(list);
  // Set before loading (-1 = detect). The value it holds after loading is what addToRecent
  // records.
  document->saveCodePage = parm.codePage;
  if (parm.flags & kAddNotYetSaved)
    document->SetStateFlag(kDocNotYetSaved, true);
  if (parm.flags & kAddAutoBlank)
    document->SetStateFlag(kDocAutoBlank, true);
  if ((parm.flags & kAddTakePendingWebSource) && prg->runState && prg->runState->pendingWebSource) {
    // Ownership moves out of the run state, and the pointer there is cleared so no second document
    // takes it.
    std::unique_ptr<DocumentWebSource> source(prg->runState->pendingWebSource);
    prg->runState->pendingWebSource = nullptr;
    document->SetWebSource(source, 1);
  }
  if (parm.flags & kAddWebDocument) {
    // The type of the web content (HTML when it has none we know); kept as the forced type, so
    // deciding the type again from the path keeps it.
    int type = kFileTypeHtml;
    if (auto *web = dynamic_cast<fileinfoextraclass *>(document->webSource()))
      type = web->GetFileType() == 7 ? kFileTypeHtml : web->GetFileType();
    document->fileType = type;
    document->forcedFileType = type;
  }

  std::u16string status;
  if (!path.empty()) {
    const bool untitled = parm.flags & kAddUntitledFromFile;
    if (!untitled) {
      document->path.setString(path.c_str());
      document->localFile = 1;
    }
    // On failure focus returns to the current view and the half-made document is freed.
    if (loadWithRetry(*document, path, parm.flags) != 0) {
      host_.focusCurrentView();
      return -6;
    }
    StrStoreW encoding;
    if (untitled) {
      document->localFile = 0;
      document->ApplyFileTypeAndScheme();
      // An untitled copy keeps no path. It counts as changed unless kAddMarkSaved is set.
      if (parm.flags & kAddMarkSaved)
        tabs_.SetFileSaved(document.get());
      else
        tabs_.SetFileChanged(document.get());
      status = u"Opened";
    } else {
      document->localFile = 1;
      // The file time is recorded before SetFileSaved marks the document as saved.
      document->SetFileTime(path.c_str());
      tabs_.SetFileSaved(document.get());
      document->ApplyFileTypeAndScheme();
      if (!(parm.flags & kAddNotRecent))
        host_.addToRecent(path, document->saveCodePage);
      StrStoreW quoted;
      status = u"Opened " + document->GetQuotedName(quoted, 1).toU16String();
    }
    // The code page name follows the status text, e.g. "Opened " plus the quoted name plus the
    // encoding.
    status += document->GetCodePageName(encoding, 11).toU16String();
  } else {
    document->ApplyFileTypeAndScheme();
    tabs_.SetFileSaved(document.get());
  }
  fileinfoclass *added = document.get();
  // On failure the unique_ptr still owns the document and frees it on return.
  if (list->addPointerEx(added) < 0)
    return ReportFunctionError(-2, u"AddNewFileTab", u"addPointerEx() failed");
  document.release();
  if (parm.result)
    *parm.result = added;
  // Lossy loads are reported in the error colour (2) even when quiet; other status uses 4.
  if (added->lossy) // said even for a quiet open: its file must not be saved unawares
    host_.setStatusText(status + LossyLoadNotice(*added), 2);
  else if (!(parm.flags & kAddQuiet) && !status.empty())
    host_.setStatusText(status, 4);

  // From here on the document is in the list, so later failures do not free it.
  if (tabinfoclass::AddNewTabNew(host_.panes(), list, added) < 0)
    return ReportFunctionError(-11, u"AddNewFileTab", u"tabinfoclass::AddNewTabNew() failed");
  if (!(parm.flags & kAddNoSelect) && tabs_.selectTab(tabControl, added, nullptr, selectFlags) < 0)
    return -3;

  // The untouched blank document that was there alone gives way to the new one.
  if (tabControl->count() == 2 && list->getCount() > 0) {
    fileinfoclass *first = list->getPointer(0);
    if (first && first != added && (first->stateFlags & kDocAutoBlank)) {
      if (first->editDocument && !first->editDocument->isModified())
        tabs_.CloseFileTab(tabControl, first,
                           4 | ((parm.flags & kAddSelectQuietly) ? 0x20 : 0) | (parm.flags & kAddQuiet));
      else
        first->SetStateFlag(kDocAutoBlank, false);
    }
  }
  host_.updateInterface(0x10);
  // Validation on open needs the 0x2 option bit, neither NoValidate nor NotYetSaved, and an HTML
  // or validated document.
  if (!(parm.flags & (kAddNoValidate | kAddNotYetSaved)) && prg->interfaceSettings &&
      (prg->interfaceSettings->Flags2V45 & kValidateOnOpen) && added->IsHTMLOrValidated())
    host_.validateOpenedDocument(*added);
  // Before startup has finished, the window is neither shown nor focused here.
  if (host_.startupFinished() && host_.showAfterOpen()) {
    host_.showMainWindow();
    host_.focusCurrentView();
  }
  return 0;
}

void DocumentFiles::OpenFileDialogAndOpen(bool withEncoding, const char16_t *folder, unsigned flags, int codePage,
                                          const char16_t *file)
{
  if (!host_.startupFinished() || !prg || !prg->interfaceSettings)
    return;
  interfaceclass &settings = *prg->interfaceSettings;
  // The encoding dialog is used when asked for by the argument, by flag 1, or by Shift held at the
  // call.
  const bool encoding = withEncoding || (flags & 1) || shift();
  StrStoreW start;
  if (file && *file) {
    start.setString(file);
    // "/docs/a.htm" starts in "/docs". If no component can be removed, the given folder or else
    // the last open folder is used.
    if (start.removeLastPathComponent(2) <= 0)
      start.setString(folder ? folder : settings.LastOpenFileFolder.getBuffer());
  } else if (folder && *folder) {
    start.setString(folder);
  } else {
    start = settings.LastOpenFileFolder;
  }

  QFileDialog &dialog = openDialog();
  const QStringList filters = qtNameFilters(settings.openFilterText.toU16String());
  dialog.setNameFilters(filters);
  // openFilterIndex is 1-based; out of range, the dialog keeps its current filter.
  if (settings.openFilterIndex >= 1 && settings.openFilterIndex <= filters.size())
    dialog.selectNameFilter(filters[settings.openFilterIndex - 1]);
  dialog.setWindowTitle(QStringLiteral("Select File or Files to Open"));
  // Without a kept folder (the first run) the dialog starts where the program was started, as
  // the system's open dialog does.
  dialog.setDirectory(start.isEmpty() ? QDir::currentPath() : QString::fromStdU16String(start.toU16String()));
  // Without a file the selection is cleared, so a previous name is not offered again.
  if (file && *file)
    setDialogInitialDir(&dialog, file);
  else
    dialog.selectFile(QString());
  dialog.setFileMode(QFileDialog::ExistingFiles);

  bool accepted = false;
  std::u16string typedPath;
  if (encoding) {
    TFileEncodingDlg &encodingDlg = encodingDialog();
    encodingDlg.setWindowTitle(QStringLiteral("Open File with Encoding"));
    bool autodetect = false;
    // The encoding dialog runs only after the open dialog is accepted. Cancelling it drops the
    // whole open. Autodetect becomes -1 (detect).
    accepted = dialogSeam().runModal(dialog) == QDialog::Accepted &&
               encodingDlg.RunForOpen(&dialog, typedPath, codePage, autodetect);
    if (accepted && autodetect)
      codePage = -1;
  } else {
    accepted = dialogSeam().runModal(dialog) == QDialog::Accepted;
  }
  if (!accepted)
    return;
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);

  // indexOf gives -1 for an unknown filter, which is stored as 0.
  settings.openFilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
  QStringList files = dialog.selectedFiles();
  // With one file, the encoding dialog's path box replaces the selection, since the user may have
  // edited it there. With several files the dialog's selection stands.
  if (encoding && files.size() == 1)
    files = {QString::fromStdU16String(typedPath)};
  if (files.isEmpty())
    return;
  // The folder is taken from the first file only.
  settings.LastOpenFileFolder.setString(QFileInfo(files.first()).absolutePath().toStdU16String().c_str());

  const std::u16string defaultExtension =
      prg->editorConfig ? prg->editorConfig->DefaultFileExtension.toU16String() : std::u16string();
  for (qsizetype i = 0; i < files.size(); ++i) {
    const std::u16string path =
        addDefaultExtension(files[i].toStdU16String().c_str(), defaultExtension.c_str(), 1).toU16String();
    // 0x0300 is SelectQuietly | NoSelect, so only the last file is selected. For 3 files, the
    // first two get 0x0300 and the third gets 0.
    unsigned addFlags = i + 1 < files.size() ? 0x0300 : 0;
    if (!fileExists(path)) {
      const std::u16string content = u"Cannot open the file \"" + path +
                                     u"\".\n\nThe file may not exist. Do you want to create this file?";
      if (ShowTaskDialog(form_, content.c_str(), u"Velmora: Can't Open File", 0x10024,
                         u"Can't open file. Create it?", nullptr) != kAnswerYes)
        continue;
      QFile created(QString::fromStdU16String(path));
      // NewOnly refuses a file that appeared in the meantime rather than truncating it. A failed
      // create skips that file without a message.
      if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        continue;
      created.close();
      // A newly created empty file is not validated on opening.
      addFlags |= kAddNoValidate;
    }
    if (flags & 4)
      addFlags |= kAddFromRecentList;
    AddNewFileTabParmClass parm;
    parm.path = path.c_str();
    parm.codePage = codePage;
    parm.flags = addFlags;
    // The result is ignored; each file opens or fails on its own.
    AddNewFileTab(parm);
  }
}

void DocumentFiles::OpenDroppedFiles(const QStringList &paths)
{
  if (!prg || host_.closing())
    return;
  // Several large files take a while to load: the busy cursor says so, as File > Open's does.
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  const qsizetype count = paths.size();
  for (qsizetype i = 0; i < count; ++i) {
    const QFileInfo info(paths[i]);
    if (info.isDir())
      continue;
    // For example "[2<>5] page.htm" for the second of five drops.
    const std::u16string progress = u"[" + QString::number(i + 1).toStdU16String() + u"<>" +
                                    QString::number(count).toStdU16String() + u"] " +
                                    info.fileName().toStdU16String();
    host_.showProgressText(progress);
    // The whole path is used, however long.
    const std::u16string path = paths[i].toStdU16String();
    AddNewFileTabParmClass parm;
    parm.path = path.c_str();
    // As in File > Open, only the last file is selected.
    parm.flags = i + 1 < count ? 0x0300 : 0;
    AddNewFileTab(parm);
  }
  // The caption is updated once, after all files.
  host_.updateWindowCaption(tabs_.GetCurrentTabControl());
}

bool DroppedFilesFilter::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::DragEnter) {
    auto *drag = static_cast<QDragEnterEvent *>(event);
    // Any URL list is accepted on enter. Non-local URLs are filtered out only at drop.
    if (drag->mimeData()->hasUrls()) {
      drag->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto *drop = static_cast<QDropEvent *>(event);
    QStringList paths;
    for (const QUrl &url : drop->mimeData()->urls())
      if (url.isLocalFile())
        paths << url.toLocalFile();
    // A drop without local files falls through to the base filter.
    if (!paths.isEmpty()) {
      drop->acceptProposedAction();
      // The window is raised and activated before opening, so any questions appear over it.
      if (QWidget *window = qobject_cast<QWidget *>(watched)) {
        window->raise();
        window->activateWindow();
      }
      files_.OpenDroppedFiles(paths);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
