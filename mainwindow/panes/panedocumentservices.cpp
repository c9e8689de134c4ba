// Document services answered by the panes.
#include "mainwindow/panes/panedocumentservices.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "editing/flash/flashlines.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/panes/documenttabs.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <algorithm>

// For example, a setting of 100 gives 256 and 4000 gives 4000. Without the root object or its
// interface settings, the base class's default applies.
int PaneDocumentServices::maxLineLengthToParse()
{
  // The setting is never taken below 256.
  return prg && prg->interfaceSettings ? std::max(256, prg->interfaceSettings->EditorMaxLineLengthToParse)
                                       : DocumentServices::maxLineLengthToParse();
}

// Without a root object or editor configuration, the result is an empty ID; the flag getters below
// give 0 and the save format gives 1.
std::u16string PaneDocumentServices::noExtensionFileTypeId()
{
  return prg && prg->editorConfig ? prg->editorConfig->NoExtensionFileTypeID.toU16String() : std::u16string();
}

uint32_t PaneDocumentServices::interfaceFlags2V45()
{
  return prg && prg->interfaceSettings ? prg->interfaceSettings->Flags2V45 : 0;
}

uint32_t PaneDocumentServices::editorFlags40()
{
  return prg && prg->editorConfig ? prg->editorConfig->Flags40 : 0;
}

int PaneDocumentServices::saveFileFormat()
{
  return prg && prg->editorConfig ? prg->editorConfig->SaveFileFormat : 1;
}

std::u16string PaneDocumentServices::tempFolder()
{
  return prg && prg->runState ? prg->runState->tempFolder.toU16String() : DocumentServices::tempFolder();
}

// A fresh snapshot of the run state's parser records is built on each call and compared with the
// stored one. A list edited in place therefore shows through, while unchanged records keep the
// stored vector and the references callers hold into it.
const std::vector<DocumentFileType> &PaneDocumentServices::fileTypes()
{
  std::vector<DocumentFileType> now;
  const FileTypeList *list = prg && prg->runState ? prg->runState->fileTypes.get() : nullptr;
  if (list)
    for (unsigned i = 0; i < list->logicalLength(); ++i)
      if (const parserclass *record = list->getPointer(i))
        now.push_back({record->parserType, record->parserFlags, record->id.toU16String(),
                       record->extensions.toU16String(), record->delimiters.toU16String()});
  // Replaced only when the records changed, so a caller walking the list keeps valid entries.
  if (now != fileTypes_)
    fileTypes_ = std::move(now);
  return fileTypes_;
}

void PaneDocumentServices::prepareEditDocument(vlm::EditDocument &document, unsigned flags)
{
  SetupEditDocument(&document, flags);
}

void PaneDocumentServices::removeFlashLines(vlm::EditDocument &document)
{
  // Flashing lines exist only with a run state, so without one there is nothing to remove.
  if (prg && prg->runState && prg->runState->flashLines)
    RemoveFlashLinesOfDocument(prg->runState->flashLines.get(), &document);
}

// Compares by address: only this exact object being the current pane's document counts.
bool PaneDocumentServices::isCurrentDocument(const fileinfoclass &document)
{
  return tabs_.GetCurrentDocument() == &document;
}

vlm::EditView *PaneDocumentServices::currentEditView()
{
  // The result is null when the current view is missing or is not an EditView.
  return qobject_cast<vlm::EditView *>(tabs_.host().currentEditView());
}

void PaneDocumentServices::updateTabName(fileinfoclass &document, unsigned flags)
{
  tabinfoclass::UpdateTabName(tabs_.host().panes(), &document, tabs_.host().documents(), flags);
}

void PaneDocumentServices::refreshResultsPane(fileinfoclass &document, unsigned flags)
{
  tabs_.RefreshResultsPane(&document, flags);
}
