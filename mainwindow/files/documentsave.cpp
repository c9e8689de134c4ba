// Saving documents: Save, Save As (with or without the encoding choice), Save Copy/Backup and
// Save All.
#include "mainwindow/files/documentfiles.h"

#include "app/core/prgclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/ui/dialogprep.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/encoding/fileencodingdlg.h"
#include "mainwindow/files/encodingchecks.h"
#include "mainwindow/files/filequestions.h"
#include "mainwindow/files/lossysave.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/panes/panelinks.h"
#include "platform/base/codepage.h"
#include "platform/base/fileio.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Answer codes compared against what ShowTaskDialog returns: kAnswerSave for the changed-on-disk
// question, and the others for the open-document and file-exists questions in saveAs.
enum { kAnswerSave = 100, kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2 };

std::u16string quotedText(const std::u16string &text)
{
  return u"\"" + text + u"\"";
}

std::u16string folderOf(const std::u16string &path)
{
  StrStoreW folder(path.c_str());
  folder.removeLastPathComponent(2);
  return folder.toU16String();
}

} // namespace

// Refreshes the tab's name after a save. Returns 0 on success, -3 when the tab control has no
// pane, and -2 when UpdateTabName fails.
int DocumentFiles::UpdateTab(QTabBar *tabs, fileinfoclass *document)
{
  if (!paneOfTabControl(tabs))
    return ReportFunctionError(-3, u"UpdateTab", u"tabinfo is NULL");
  if (tabinfoclass::UpdateTabName(host_.panes(), document, document->documents, 0) < 0)
    return ReportFunctionError(-2, u"UpdateTab", u"UpdateTabName() failed");
  return 0;
}

// A null tab control is replaced by the current one before the document at index is looked up. The
// document, the caller's flags and the folder then go to SaveFileTab.
int DocumentFiles::SaveFileTabByIndex(QTabBar *tabs, int index, unsigned flags, const char16_t *folder)
{
  if (!tabs)
    tabs = tabs_.GetCurrentTabControl();
  return SaveFileTab(tabs, GetTabFileInfo(tabs, index), flags, folder);
}

// Central save path. Returns 0 when the document was written or left alone, 1 when the user
// cancels at any question, and a negative code on failure. saveAs calls back into it once a name
// is chosen, with kSaveAs cleared and kSaveNoDiskCheck set, so the nested call reaches the
// write-copy or own-path branch instead of the dialog.
int DocumentFiles::SaveFileTab(QTabBar *tabs, fileinfoclass *document, unsigned flags, const char16_t *folder)
{
  // Returns -5 without a program object or while the host is closing; nothing is asked or written
  // then.
  if (!prg || host_.closing())
    return -5;
  if (!tabs)
    tabs = tabs_.GetCurrentTabControl();
  if (!tabs)
    return ReportFunctionError(-3, u"SaveFileTab", u"cannot get TabControl");
  if (!document)
    document = GetTabFileInfo(tabs, -1);
  if (!document)
    return ReportFunctionError(-1, u"SaveFileTab", u"ficptr is NULL, bad index?");

  // Holding Shift turns any save into Save As with the encoding choice. A copy always needs a
  // name, so kSaveCopy forces kSaveAs as well.
  const bool withEncoding = (flags & kSaveWithEncoding) || shift();
  if (withEncoding || (flags & kSaveCopy))
    flags |= kSaveAs;
  // The folder is kept as the last save folder before any check, so it is remembered even when the
  // save is cancelled later.
  if (folder && *folder && prg->interfaceSettings)
    prg->interfaceSettings->LastSaveFileFolder.setString(folder);
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);

  // The document must be a tab of this tab control; otherwise the result is -7.
  if (FindTabIndexOfFile(tabs, document) < 0)
    return ReportFunctionError(-7, u"SaveFileTab", u"tabindex<0");
  if (!paneOfTabControl(tabs))
    return ReportFunctionError(-4, u"SaveFileTab", u"tabinfo is NULL");

  const bool modified = document->editDocument && document->editDocument->isModified();
  // Save All passes kSaveOnlyModified and kSaveSkipReadOnly. An unmodified document with a local
  // file, or one that is not editable, returns 0 untouched. A document without a local file is not
  // skipped by the first test, even when unmodified.
  const bool leftAlone = ((flags & kSaveOnlyModified) && document->localFile && !modified) ||
                         ((flags & kSaveSkipReadOnly) && !document->IsEditable());
  if (leftAlone)
    return 0;

  StrStoreW quoted;
  // The question is asked only when kSaveNoDiskCheck is clear and CheckFileChanged reports 1. Any
  // answer other than kAnswerSave returns 1 before anything is written.
  if (!(flags & kSaveNoDiskCheck) && document->CheckFileChanged(0) == 1) {
    ZRTDInfo extras;
    extras.flags |= ZRTD_SAVE_SET | ZRTD_NO_CANCEL;
    const std::u16string content =
        document->GetQuotedName(quoted, 1).toU16String() +
        u" has changed on disk. Are you sure that you want to save this file and overwrite the changes on disk?";
    if (ShowTaskDialog(form_, content.c_str(), u"Velmora: Overwrite Changes?", 0x10020,
                       u"Overwrite changes on disk?", &extras) != kAnswerSave)
      return 1;
  }

  const bool ownPath = document->localFile && !(flags & kSaveAs);
  // The target is checked only when it already has a name: the copy path for a copy write, or the
  // document's own path for a plain save. A refused answer gives -6; a declined one gives 1 with a
  // status message.
  if ((flags & kSaveWriteCopy) || ownPath) {
    const FileQuestion asked =
        askBeforeSavingOver(form_, (flags & kSaveWriteCopy) ? document->copyPath.toU16String() : document->path.toU16String());
    if (asked == FileQuestion::refused)
      return -6;
    if (asked == FileQuestion::declined) {
      host_.setStatusText(u"Save cancelled.", 4);
      return 1;
    }
  }

  if (!ConfirmLossySave(form_, *document)) {
    host_.setStatusText(u"Save cancelled.", 4);
    return 1;
  }

  // Nothing is written before the user has seen what the chosen encoding would do to the text.
  // A save that first asks for a name (and maybe an encoding) is asked about when it writes.
  const bool toCopy = flags & kSaveWriteCopy;
  // Example: Save As on a local file first arrives with kSaveAs, so asksForName is true and no
  // encoding question is asked. saveAs then calls back with kSaveAs cleared and localFile set. Now
  // asksForName is false, and ConfirmEncodableSave checks the code page picked in the dialog.
  const bool asksForName = !toCopy && (!document->localFile || (flags & kSaveAs));
  // A copy write reads the copy's encoding fields; every other save reads the document's save
  // fields.
  int codePage = toCopy ? document->copyCodePage : document->saveCodePage;
  bool bom = (toCopy ? document->copyBom : document->saveBom) != 0;
  // The declaration check runs only when the encoding was chosen in a dialog (kSaveEncodingChosen)
  // or is switched to UTF-8 below. A plain Save in the existing encoding is not asked about the
  // declaration.
  bool checkDeclaration = flags & kSaveEncodingChosen;
  const EncodingAnswer answer = asksForName ? EncodingAnswer::keep : ConfirmEncodableSave(form_, *document, codePage);
  switch (answer) {
  case EncodingAnswer::cancelled:
    host_.setStatusText(u"Save cancelled.", 4);
    return 1;
  case EncodingAnswer::saveUtf8:
  case EncodingAnswer::saveUtf8WithSignature:
    // Switching to UTF-8 replaces the code page and sets the mark only for saveUtf8WithSignature.
    // The declaration is then checked against UTF-8 as well.
    codePage = vlm::kCodePageUtf8;
    bom = answer == EncodingAnswer::saveUtf8WithSignature;
    checkDeclaration = true;
    break;
  case EncodingAnswer::keep:
    break;
  }
  if (checkDeclaration && !asksForName && !ConfirmDeclaredEncoding(form_, *document, codePage, bom)) {
    host_.setStatusText(u"Save cancelled.", 4);
    return 1;
  }
  // The previous save encoding is kept so that a failed own-path write can restore it in the last
  // branch below.
  const int keptCodePage = document->saveCodePage;
  const uint8_t keptBom = document->saveBom;
  // The chosen encoding is stored on the document before writing; the copy write passes
  // copyCodePage and copyBom straight from these fields.
  if (toCopy) {
    document->copyCodePage = codePage;
    document->copyBom = bom ? 1 : 0;
  } else {
    document->saveCodePage = codePage;
    document->saveBom = bom ? 1 : 0;
  }

  int result = 0;
  StrStoreW encoding;
  // Writing a copy leaves the document's path, saved state and tab untouched. A failed copy only
  // sets -6 and an error status.
  if (flags & kSaveWriteCopy) {
    const std::u16string copyPath = document->copyPath.toU16String();
    if (document->Save(copyPath.c_str(), document->copyCodePage, document->copyBom != 0, 2) == 0) {
      host_.setStatusText(u"Saved copy to " + quotedText(copyPath) +
                              document->GetCodePageName(encoding, 15).toU16String(),
                          4);
    } else {
      result = -6;
      host_.setStatusText(u"Error saving copy to " + quotedText(copyPath) + u".", 2);
    }
  } else if (!document->localFile || (flags & kSaveAs)) {
    result = saveAs(tabs, *document, flags, folder, withEncoding);
  } else if (document->SaveFile() == 0) {
    tabs_.SetFileSaved(document);
    // Open Recent File reads the file in the encoding it now has on disk.
    host_.recentFileEncodingChanged(document->path.toU16String(), document->saveCodePage);
    document->SetStateFlag(kDocAutoBlank, false);
    StrStoreW name;
    host_.setStatusText(u"Saved " + quotedText(document->GetName(name, 1).toU16String()) +
                            document->GetCodePageName(encoding, 11).toU16String(),
                        4);
    host_.updateWindowCaption(tabs);
  } else {
    // Nothing was written: the document keeps the encoding it had.
    document->saveCodePage = keptCodePage;
    document->saveBom = keptBom;
    // The tab is marked changed again and -6 is returned. The message adds lastError when the
    // document recorded one.
    tabs_.SetFileChanged(document);
    result = -6;
    StrStoreW text;
    ZRTDInfo extras;
    buildSaveErrorMessage(text, document->GetQuotedName(quoted, 1).getBuffer(), &extras, nullptr);
    if (!document->lastError.isEmpty()) {
      text.append(u"\n\nMore info: ");
      text.append(document->lastError.getBuffer());
    }
    documentServices().showUserMessage(text.getBuffer(), u"Velmora: Error", &extras, u"Can't save document.", 1);
  }

  // The tab name is refreshed only for Save and Save As, not for copies, and only when nothing
  // failed. A failed refresh turns the result into -2.
  if (!(flags & (kSaveCopy | kSaveWriteCopy)) && result >= 0 && UpdateTab(tabs, document) != 0)
    result = -2;
  // Every cancel, whichever question produced it, ends with the same status text here.
  if (result == 1)
    host_.setStatusText(u"Save cancelled.", 4);
  return result;
}

// Shows the Save As or Save Copy dialog until a usable name is chosen, then writes through
// SaveFileTab. Returns 1 on any cancel. For a plain Save As, a failed or cancelled write restores
// the old path, local flag and encoding.
int DocumentFiles::saveAs(QTabBar *tabs, fileinfoclass &document, unsigned flags, const char16_t *folder,
                          bool withEncoding)
{
  // The document's tab is selected first, so the dialog belongs to the visible document.
  // SaveALLFiles selects the previous tab again afterwards.
  tabs_.selectTab(tabs, &document, nullptr, 0x2);
  const bool copy = flags & kSaveCopy;
  interfaceclass *settings = prg->interfaceSettings;
  QFileDialog &dialog = saveDialog();
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the overwrite question is ours
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowTitle(copy ? QStringLiteral("Save Copy/Backup As") : QStringLiteral("Save As"));
  const QStringList filters = settings ? qtNameFilters(settings->openFilterText.toU16String()) : QStringList();
  dialog.setNameFilters(filters);
  // openFilterIndex is 1-based: a value of 2 selects filters[1]. A value of 0, or one past the end
  // of the list, selects nothing.
  if (settings && settings->openFilterIndex >= 1 && settings->openFilterIndex <= filters.size())
    dialog.selectNameFilter(filters[settings->openFilterIndex - 1]);

  // The choice of encoding is the document's only once the save goes ahead: a cancelled Save As
  // leaves the document's encoding as it was.
  // A copy is written in the document's own encoding; only a copy with the encoding choice
  // starts from the encoding of this document's last copy.
  int codePage = document.saveCodePage;
  bool bom = document.saveBom != 0;
  // A negative copyCodePage means no copy encoding is kept, so the document's save encoding is
  // used.
  if (copy && withEncoding && document.copyCodePage >= 0) {
    codePage = document.copyCodePage;
    bom = document.copyBom != 0;
  }

  StrStoreW name;
  std::u16string startPath;
  // A local file starts the dialog at its own path, or at the same file name inside folder when
  // one is given.
  if (document.localFile && !document.path.isEmpty()) {
    const std::u16string fileName = document.GetName(name, 1).toU16String();
    startPath = folder && *folder ? std::u16string(folder) + u"/" + fileName : document.path.toU16String();
    setDialogInitialDir(&dialog, startPath.c_str());
  } else {
    startPath = settings ? settings->LastSaveFileFolder.toU16String() : std::u16string();
    // Without a kept folder the dialog starts where the program was started.
    dialog.setDirectory(startPath.empty() ? QDir::currentPath() : QString::fromStdU16String(startPath));
    dialog.selectFile(QString());
  }

  // The loop shows the dialog again after an empty name, a name already open in another document,
  // or a No to overwriting. Every other way out returns.
  for (;;) {
    std::u16string path;
    if (withEncoding) {
      TFileEncodingDlg &encodingDlg = encodingDialog();
      encodingDlg.setWindowTitle(copy ? QStringLiteral("Save Copy/Backup with Encoding")
                                      : QStringLiteral("Save File with Encoding"));
      encodingDlg.edPath->setReadOnly(false);
      encodingDlg.edPath->setText(QString::fromStdU16String(startPath));
      // A false result from the encoding dialog means cancel.
      if (!encodingDlg.RunForSave(&dialog, codePage, bom))
        return 1;
      path = encodingDlg.edPath->text().toStdU16String();
    } else {
      if (dialogSeam().runModal(dialog) != QDialog::Accepted)
        return 1;
      const QStringList chosen = dialog.selectedFiles();
      if (!chosen.isEmpty())
        path = chosen.constFirst().toStdU16String();
    }
    // indexOf gives -1 for an unknown filter, which is stored as 0; the range check above then
    // ignores it.
    if (settings && !filters.isEmpty())
      settings->openFilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
    if (path.empty())
      continue;
    // The default extension is applied before the open-document and file-exists checks, so they
    // test the name that will be written. startPath keeps that name for the next round of the
    // loop.
    if (prg->editorConfig)
      path = addDefaultExtension(path.c_str(), prg->editorConfig->DefaultFileExtension.getBuffer(), 1).toU16String();
    startPath = path;

    fileinfoclass *open = FindOpenDocument(path.c_str());
    // Saving over another open document is refused. Save As over the document's own path is
    // allowed, but a copy to that path is refused. Cancel returns 1; any other answer loops back
    // to the dialog.
    if (open && (open != &document || copy)) {
      ZRTDInfo extras;
      extras.flags |= ZRTD_ADD_CANCEL;
      extras.setFooterInfo(
          u"Please choose another filename or first close the open document with the same filename.", 0);
      const std::u16string content = std::u16string(u"Cannot save") + (copy ? u" copy/backup" : u"") + u" as " +
                                     quotedText(path) + u" because that document is open in the editor.";
      host_.setStatusText(content, 2);
      if (ShowTaskDialog(form_, content.c_str(), u"Velmora: Cannot Save", 0x10010, u"Can't save document.",
                         &extras) == kAnswerCancel)
        return 1;
      continue;
    }

    // Paths name files exactly: a.html is not A.html.
    const bool samePath = document.localFile && path == document.path.toU16String();
    // The existing-file question is skipped for the document's own path. No returns to the dialog,
    // and any answer other than Yes cancels.
    if (vlm::fileKind(path) != vlm::FileKind::missing && !samePath) {
      ZRTDInfo extras;
      extras.flags |= ZRTD_ADD_CANCEL;
      extras.setFooterWarning(u"If overwritten, then the contents of the overwritten file will be lost.", 0);
      const std::u16string content = u"Document " + quotedText(path) + u" already exists.\n\nOverwrite it?";
      const int answer = ShowTaskDialog(form_, content.c_str(), u"Velmora: Document Already Exists", 0x10024,
                                        u"Overwrite document?", &extras);
      if (answer == kAnswerNo)
        continue;
      if (answer != kAnswerYes)
        return 1;
    }

    // A copy stores its path and encoding on the document, then calls back with kSaveWriteCopy.
    // Clearing kSaveAs, kSaveCopy and kSaveWithEncoding keeps the nested call from opening this
    // dialog again.
    if (copy) {
      document.copyPath.setString(path.c_str());
      document.copyCodePage = codePage;
      document.copyBom = bom ? 1 : 0;
      return SaveFileTab(tabs, &document, ((flags & ~(kSaveAs | kSaveCopy | kSaveWithEncoding)) | kSaveNoDiskCheck |
                                            kSaveWriteCopy | (withEncoding ? kSaveEncodingChosen : 0u)));
    }

    // The old name and encoding are kept so that a failed or cancelled write can undo the rename.
    const StrStoreW oldPath = document.path;
    const int oldLocal = document.localFile;
    const int oldCodePage = document.saveCodePage;
    const uint8_t oldBom = document.saveBom;
    // Setting localFile, together with clearing kSaveAs below, sends the nested call down the
    // own-path branch. kSaveOnlyModified is cleared so an unmodified document is still written
    // under its new name.
    document.path.setString(path.c_str());
    document.localFile = 1;
    document.saveCodePage = codePage;
    document.saveBom = bom ? 1 : 0;
    if (settings)
      settings->LastSaveFileFolder.setString(folderOf(path).c_str());
    const int saved = SaveFileTab(tabs, &document,
                                  (flags & ~(kSaveAs | kSaveOnlyModified | kSaveWithEncoding)) | kSaveNoDiskCheck |
                                      (withEncoding ? kSaveEncodingChosen : 0u));
    if (saved < 0 || saved == 1) {
      // Nothing was written under the new name: the document keeps its old name and encoding.
      document.path = oldPath;
      document.localFile = oldLocal;
      document.saveCodePage = oldCodePage;
      document.saveBom = oldBom;
      return saved;
    }
    // Only after a successful write under the new name is the path added to the recent list and
    // ApplyFileTypeAndScheme run.
    host_.addToRecent(path, document.saveCodePage);
    document.ApplyFileTypeAndScheme();
    return 0;
  }
}

// Saves the documents of one tab control with kSaveOnlyModified and kSaveSkipReadOnly, stopping at
// the first cancel (1) or failure (-3). Returns -4 when closing, -1 without a pane, and -2 without
// a document list.
int DocumentFiles::SaveAllTabFiles(QTabBar *tabs)
{
  if (!prg || host_.closing())
    return -4;
  if (!paneOfTabControl(tabs))
    return ReportFunctionError(-1, u"SaveAllTabFiles", u"tabinfo is NULL");
  DocumentList *documents = host_.documents();
  if (!documents)
    return ReportFunctionError(-2, u"SaveAllTabFiles", u"filearray is NULL");
  for (unsigned i = 0; i < documents->getCount(); ++i) {
    const int result = SaveFileTabByIndex(tabs, static_cast<int>(i), kSaveOnlyModified | kSaveSkipReadOnly);
    if (result == 1)
      return 1;
    if (result < 0)
      return -3;
  }
  return 0;
}

// Saves each pane in turn and stops at the first pane that fails or is cancelled; a null pane
// counts as a failure. Returns 0, 1 for a cancel, -1 for a failure, -3 when closing, or -2 without
// a pane list.
int DocumentFiles::SaveALLFiles()
{
  if (!prg || host_.closing())
    return -3;
  PaneList *panes = host_.panes();
  if (!panes)
    return ReportFunctionError(-2, u"SaveALLFiles", u"tabinfoarray is NULL");
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  // The current tab and document are read before saving, because saving an unnamed document
  // selects its tab. They are selected again at the end.
  QTabBar *currentTabs = tabs_.GetCurrentTabControl();
  fileinfoclass *current = tabs_.GetCurrentDocument();
  int result = 0;
  for (unsigned i = 0; i < panes->getCount() && result == 0; ++i) {
    tabinfoclass *pane = panes->getPointer(i);
    const int saved = pane ? SaveAllTabFiles(pane->tabControl) : -1;
    if (saved < 0)
      result = -1;
    else if (saved == 1)
      result = 1;
  }
  if (currentTabs && current)
    tabs_.selectTab(currentTabs, current, nullptr, 0x2);
  return result;
}
