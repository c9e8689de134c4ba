// Moving a document's text between its editor document and a file: loading with a given or
// detected code page, reloading, saving with the save code page, byte-order mark and the
// configured line break, and saving a copy. Files are replaced through a temporary file, so a
// failed save leaves the old file as it was.
#include "validation/documents/fileinfoclass.h"

#include "app/dialogs/errorreports.h"
#include "app/ui/dialogprep.h"
#include "foundation/files/filestorew.h"
#include "foundation/text/strconv.h"
#include "platform/base/codepage.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/documentfilewriter.h"
#include "validation/documents/documentservices.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {

bool isExistingFile(const char16_t *path)
{
  struct stat st;
  return path && *path && ::stat(vlm::nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

vlm::LineBreakStyle lineBreakOfSetting(int saveFileFormat)
{
  switch (saveFileFormat) {
  case 2:
    return vlm::LineBreakStyle::Lf;
  case 3:
    return vlm::LineBreakStyle::Cr;
  default:
    return vlm::LineBreakStyle::CrLf;
  }
}

// A code page that was never decided is written as UTF-8 without a mark: never a lossy default.
void resolveSaveEncoding(int &codePage, bool &bom)
{
  if (codePage < 0) {
    codePage = vlm::kCodePageUtf8;
    bom = false;
  }
}

// Holds the painting of the current view while a reload replaces the text of the document it
// shows. The views' carets and top lines keep their lines through the load (EditDocument::places).
class ViewPaintHold {
public:
  ViewPaintHold(vlm::EditView *view, vlm::EditDocument *document)
  {
    if (!view || view->document() != document)
      return;
    view_ = view;
    wasEnabled_ = view->updatesEnabled();
    view->setUpdatesEnabled(false);
  }
  ~ViewPaintHold()
  {
    if (view_ && wasEnabled_)
      view_->setUpdatesEnabled(true);
  }
  ViewPaintHold(const ViewPaintHold &) = delete;
  ViewPaintHold &operator=(const ViewPaintHold &) = delete;

private:
  vlm::EditView *view_ = nullptr;
  bool wasEnabled_ = true;
};

int loadEditDocument(const char16_t *path, vlm::EditDocument *document, int defaultCodePage, bool asEdit,
                     StrStoreW &error)
{
  if (!document)
    return -2;
  if (!isExistingFile(path))
    return -3;
  DocumentServices &services = documentServices();
  try {
    ViewPaintHold hold(services.currentEditView(), document);
    services.removeFlashLines(*document);
    int codePage = defaultCodePage;
    if (codePage < 0) {
      codePage = FileStoreW::detectFileCodePage(path, 0);
      if (codePage < 0)
        codePage = vlm::kCodePageAnsi;
    }
    std::u16string reason;
    if (!(asEdit ? document->loadFromFileAsEdit(path, codePage, reason) : document->loadFromFile(path, codePage, reason))) {
      error.setString(reason.c_str());
      return -1;
    }
  } catch (const std::exception &e) {
    error.setString(exceptionMessage(e).c_str());
    return -1;
  }
  return 0;
}

} // namespace

int LoadEditDocumentFromFile(const char16_t *path, vlm::EditDocument *document, int defaultCodePage,
                             StrStoreW &error)
{
  return loadEditDocument(path, document, defaultCodePage, false, error);
}

int fileinfoclass::LoadFromFile(const char16_t *filePath, unsigned flags)
{
  lastError.setString(nullptr);
  if (!(flags & kLoadFile))
    return 0;
  if (loadEditDocument(filePath, editDocument, saveCodePage, flags & kLoadFileAsEdit, lastError) != 0)
    return -1;
  loadCodePage = saveCodePage = editDocument->codePage();
  loadBom = saveBom = editDocument->hasBom() ? 1 : 0;
  lossy = editDocument->isLossy() ? 1 : 0;
  lossyAccepted = 0;
  overlongCache = -1;
  SetSaved(true);
  SetFileTime(filePath);
  return 0;
}

int fileinfoclass::Reload()
{
  int result = 0;
  if (localFile) {
    try {
      result = LoadFromFile(path.getBuffer(), 1) == 0 ? 1 : -1;
    } catch (const std::exception &) {
      result = -1;
    }
  }
  else if (webSource_ && !webSource_->address().empty())
    result = reloadFromWeb();
  if (result >= 0)
    ClearResults(3);
  return result;
}

int fileinfoclass::reloadFromWeb()
{
  // A failed fetch or an unreadable download keeps the text and code page the document had. A
  // page that arrives replaces the text as one edit, so Undo brings the old text back whatever the
  // server sent (a page cut short in a way the transfer cannot tell, an empty page).
  std::u16string downloaded;
  int result = -2;
  const int keptCodePage = saveCodePage;
  try {
    if (webSource_->fetchAgain(downloaded) >= 0) {
      saveCodePage = webSource_->charsetCodePage(saveCodePage);
      AdoptSaveCodePage();
      if (LoadFromFile(downloaded.c_str(), kLoadFile | kLoadFileAsEdit) == 0) {
        result = 2;
      } else {
        saveCodePage = keptCodePage;
        AdoptSaveCodePage();
      }
    }
  } catch (const std::exception &) {
    saveCodePage = keptCodePage;
    result = -2;
  }
  if (!downloaded.empty())
    std::remove(QFile::encodeName(QString::fromStdU16String(downloaded)).constData());
  return result;
}

int fileinfoclass::Save(const char16_t *filePath, int codePage, bool bom, unsigned flags)
{
  if (!editDocument)
    return -2;
  lastError.setString(nullptr);
  DocumentServices &services = documentServices();
  editDocument->setLineBreak(lineBreakOfSetting(services.saveFileFormat()));
  resolveSaveEncoding(codePage, bom);
  const std::u16string target = filePath ? std::u16string(filePath) : std::u16string();

  if (flags & 2) {
    if (target.empty())
      return -3;
    std::u16string reason;
    bool saved = false;
    {
      vlm::EditDocument copy;
      copy.copyLinesFrom(*editDocument);
      saved = writeEditDocument(copy, target, codePage, bom, editDocument->lineBreak(), reason);
    }
    if (!saved) {
      const std::u16string quoted = u"\"" + target + u"\"";
      StrStoreW text;
      ZRTDInfo extras;
      buildSaveErrorMessage(text, quoted.c_str(), &extras, nullptr);
      text.append(u"\n\nMore info: ");
      text.append(reason);
      services.showUserMessage(text.getBuffer(), u"Velmora: Save Failed", &extras, u"Can't save.", 1);
      return -1;
    }
    return 0;
  }

  std::u16string reason;
  if (!writeEditDocument(*editDocument, target, codePage, bom, editDocument->lineBreak(), reason)) {
    if (!lastError.isEmpty())
      lastError.append(u", ");
    lastError.append(reason);
    return -1;
  }
  SetSaved(true);
  SetStateFlag(kDocNotYetSaved, false);
  unsigned size = 0;
  bool ok = false;
  fileTime = getFileWriteTime(target.c_str(), &size, &ok);
  sizeWord = size;
  fileTimeValid = 1;
  return 0;
}

int fileinfoclass::SaveFile()
{
  const int result = Save(path.getBuffer(), saveCodePage, saveBom != 0, 0);
  if (result == 0) {
    if (saveCodePage < 0) {
      // What was written: UTF-8 without a mark.
      saveCodePage = vlm::kCodePageUtf8;
      saveBom = 0;
    }
    AdoptSaveCodePage();
  }
  return result;
}

void fileinfoclass::AdoptSaveCodePage()
{
  if (saveCodePage >= 0 && loadCodePage == -1) {
    loadCodePage = saveCodePage;
    loadBom = saveBom;
  }
}

void fileinfoclass::SetDefaultCodePage(int codePage)
{
  if (loadCodePage != -1 || !editDocument || editDocument->codePage() != vlm::kCodePageAnsi)
    return;
  editDocument->setCodePage(codePage);
  loadCodePage = codePage;
  if (saveCodePage == -1)
    saveCodePage = codePage;
}

StrStoreW &fileinfoclass::GetCodePageName(StrStoreW &out, unsigned flags) const
{
  if (!(flags & 2))
    out.setString(nullptr);
  int codePage = (flags & 4) ? loadCodePage : saveCodePage;
  // Code page 0 (a file without mark or declaration) is read and written as UTF-8: named as the
  // encoding dialog shows it.
  if (codePage == vlm::kCodePageAnsi)
    codePage = vlm::kCodePageUtf8;
  for (const TextEncodingEntry &entry : documentServices().textEncodings()) {
    if (entry.codePage != codePage)
      continue;
    if (flags & 1)
      out.append(u" [");
    out.append(entry.description);
    if (flags & 1)
      out.append(u"]");
    break;
  }
  if (flags & 8)
    out.append(u".");
  return out;
}

bool fileinfoclass::HasUnicodeCodePage() const
{
  if (!editDocument)
    return false;
  switch (editDocument->codePage()) {
  case 1200:
  case 1201:
  case 12000:
  case 12001:
  case 65000:
  case 65001:
    return true;
  default:
    return false;
  }
}
