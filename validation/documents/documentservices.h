// What an open document needs from the rest of the program: settings, the file-type list, the
// validator engine, the results pane, the panes and the main window. The program installs one
// implementation for the run (the main window's wiring); tests install their own. Every call has
// a harmless default, so a document also works before the parts behind it exist.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class fileinfoclass;
class QObject;
class ZRTDInfo;

namespace vlm {
class EditDocument;
class EditView;
} // namespace vlm

// One row of the file-type list as a document looks it up (the parser records' facts).
struct DocumentFileType {
  int type = 0;               // parser type number: 1 HTML, 11 CSS, 13 JavaScript, 7 default
  uint32_t flags = 0;         // 0x1 schemes on, 0x8 colour-scheme record, 0x10 skipped by lookups
  std::u16string id;          // the type's identifier, also the name of its syntax scheme
  std::u16string extensions;  // comma-separated, without dots
  std::u16string delimiters;  // word separators

  bool operator==(const DocumentFileType &) const = default;
};

// An entry of the program's list of text encodings (code page and its description).
struct TextEncodingEntry {
  int codePage = 0;
  std::u16string description;
};

class DocumentServices {
public:
  virtual ~DocumentServices() = default;

  // --- settings ---
  virtual int maxLineLengthToParse() { return 2000; }           // "EditorMaxLineLengthToParse"
  virtual std::u16string noExtensionFileTypeId() { return {}; } // "NoExtensionFileTypeID"
  virtual uint32_t interfaceFlags2V45() { return 0; }
  virtual uint32_t editorFlags40() { return 0; }                // editor option word
  virtual int saveFileFormat() { return 1; }                    // 1 CR LF, 2 LF, 3 CR
  virtual std::u16string tempFolder() { return u"/tmp"; }

  // --- file types, in list order ---
  virtual const std::vector<DocumentFileType> &fileTypes();
  // The program's list of text encodings (built at start-up).
  virtual const std::vector<TextEncodingEntry> &textEncodings();

  // --- validator engine ---
  // Frees a result handle the document owned.
  virtual void freeResultHandle(int handle) { (void)handle; }
  // VLMGetIntegerEZ on a result handle; -1 when it cannot be asked.
  virtual int engineInteger(int handle, int code)
  {
    (void)handle;
    (void)code;
    return -1;
  }

  // --- messages and the results pane ---
  // Brings the document's message list up to date with its kept result.
  virtual void updateMessages(fileinfoclass &document) { (void)document; }
  // Redraws the document's line highlights from its messages.
  virtual void refreshLineHighlights(fileinfoclass &document) { (void)document; }
  // The document's results are being cleared: a results list showing them lets go of its rows
  // (they point at the document's messages) and empties the message view.
  virtual void clearResultsList(fileinfoclass &document) { (void)document; }
  // The results pane shows this document's (now cleared) results; flags of RefreshResults
  // (4: after the results were cleared).
  virtual void refreshResultsPane(fileinfoclass &document, unsigned flags)
  {
    (void)document;
    (void)flags;
  }
  // Whether the results list shows another document than this one.
  virtual bool resultsListShowsOther(const fileinfoclass &document)
  {
    (void)document;
    return false;
  }
  // Clears the span highlight of every edit view that shows the document.
  virtual void clearViewHighlights(fileinfoclass &document) { (void)document; }

  // --- panes and the main window ---
  // The document is the current one of the current pane.
  virtual bool isCurrentDocument(const fileinfoclass &document)
  {
    (void)document;
    return false;
  }
  // The component owner of new editor documents.
  virtual QObject *editDocumentOwner() { return nullptr; }
  // The editor set-up every new editor document gets (flags as the view layer defines them).
  virtual void prepareEditDocument(vlm::EditDocument &document, unsigned flags)
  {
    (void)document;
    (void)flags;
  }
  // The main window's current edit view (null without one).
  virtual vlm::EditView *currentEditView() { return nullptr; }
  // Removes the flashing lines of an editor document.
  virtual void removeFlashLines(vlm::EditDocument &document) { (void)document; }
  // Refreshes the document's tab caption, hint and modified image in every pane (flags of
  // tabinfoclass::UpdateTabName).
  virtual void updateTabName(fileinfoclass &document, unsigned flags)
  {
    (void)document;
    (void)flags;
  }
  // UpdateInterface of the main window.
  virtual void updateInterface(unsigned requests) { (void)requests; }
  // ShowUserMessage of the main window (flags: 1 error, 2 information, 0x200 no dialog, ...).
  // The default shows the task dialog unless flag 0x200 asks for none.
  virtual int showUserMessage(const char16_t *content, const char16_t *caption, ZRTDInfo *extras,
                              const char16_t *instruction, unsigned flags);
};

// The services in use: the installed ones, else the defaults.
DocumentServices &documentServices();
// Installs services (not owned); null goes back to the defaults. Returns the ones replaced.
DocumentServices *installDocumentServices(DocumentServices *services);
