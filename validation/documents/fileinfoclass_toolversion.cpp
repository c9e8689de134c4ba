// A processing tool's new version of a document: the state it takes from the old version and
// the text it takes from the engine's result.
#include "validation/documents/fileinfoclass.h"

#include "platform/qt/edit/editdocument.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/validatormessages.h"
#include "validation/tools/processingjob.h"

int fileinfoclass::CopyStateFrom(fileinfoclass *old, unsigned flags)
{
  if (!old)
    return -2;
  forcedFileType = old->forcedFileType;
  loadCodePage = old->loadCodePage;
  loadBom = old->loadBom;
  if (editDocument && old->editDocument) {
    editDocument->setColorScheme(old->editDocument->colorSchemeName());
    editDocument->setSyntaxScheme(old->editDocument->syntaxSchemeName());
  }
  path.setString(old->path.getBuffer());
  localFile = old->localFile;
  fileTime = old->fileTime;
  fileTimeValid = old->fileTimeValid;
  sizeWord = old->sizeWord;
  fileType = old->fileType;
  xhtmlFlags = old->xhtmlFlags;
  stateFlags = old->stateFlags;
  overlongCache = old->overlongCache;
  listedLineCount = old->listedLineCount;
  resultsSortState = old->resultsSortState;
  saveCodePage = old->saveCodePage;
  saveBom = old->saveBom;
  resultFlags = old->resultFlags;
  selectedMessage = nullptr;
  previousVersion = nullptr;
  nextVersion = nullptr;
  // The old version keeps its web source, so Undo brings back a document that can be reloaded
  // from the web; the new one was made from a tool's output and has none.
  webSource_.reset();
  documents = (flags & kCopyStateNoList) ? nullptr : old->documents;
  if (flags & kCopyStateNoResults) {
    ClearResults(kClearResults);
  } else {
    // One owner: the handle moves, the old version forgets it without freeing it.
    resultHandle = old->resultHandle;
    old->ClearResults(kClearResults | kClearKeepHandle);
  }
  DropMessages();
  return 0;
}

int fileinfoclass::LoadFromResult(int result, unsigned flags)
{
  const vlm::engineapi::EntryPoints *engine = MessageEngine();
  if (!engine || !editDocument)
    return -1;
  if (!(flags & kLoadResultKeepEncoding)) {
    if (saveCodePage != -1)
      editDocument->setCodePage(saveCodePage);
    editDocument->setBom(saveBom != 0);
  }
  LoadDocumentFromResult(*engine, *editDocument, result);
  if (flags & kLoadResultModified)
    editDocument->setModified(true);
  return 0;
}
