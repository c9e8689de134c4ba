// Deciding a document's file type (extension, web content type, content sniffing) and putting
// the type's colour and syntax schemes on its editor document.
#include "validation/documents/fileinfoclass.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/errorreports.h"
#include "foundation/files/filestorew.h"
#include "platform/base/widecompare.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"

#include <exception>

namespace {

// Whether a comma-separated extension list holds the extension (case-insensitive).
bool listHoldsExtension(std::u16string_view list, const std::u16string &extension)
{
  // Walks the list one comma-separated item at a time. The loop runs while start is at most the
  // list's size, so the item after a final comma is tested too, and an empty list is tested as one
  // empty item. For example, with the list "htm,html" and the extension "html", the item "htm"
  // fails the size test. The comma is at 3, so start becomes 4, no comma follows, and "html"
  // matches.
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(u',', start);
    if (comma == std::u16string_view::npos)
      comma = list.size();
    const std::u16string item(list.substr(start, comma - start));
    if (item.size() == extension.size() && vlm::compareNoCase(item.c_str(), extension.c_str()) == 0)
      return true;
    // When no comma was left, comma equals the size, start passes it and the loop ends.
    start = comma + 1;
  }
  return false;
}

// The type named by "NoExtensionFileTypeID"; -1 when the setting is empty or names no type.
int noExtensionType()
{
  // The id is matched without regard to case through FindFileTypeById, and the answer is that
  // record's type number.
  const std::u16string id = documentServices().noExtensionFileTypeId();
  if (id.empty())
    return -1;
  const std::optional<DocumentFileType> record = FindFileTypeById(id);
  return record ? record->type : -1;
}

// Shared by every document in the process: only the first scheme failure is shown, and later ones
// pass silently.
bool schemeErrorShown = false;

void reportSchemeError(const std::exception &error)
{
  if (schemeErrorShown)
    return;
  schemeErrorShown = true;
  std::u16string content = u"A problem occurred assigning a color and/or syntax scheme. Are the schemes properly "
                           u"installed? Reinstalling the application may help.";
  const std::u16string detail = exceptionMessage(error);
  if (!detail.empty())
    content += u"\n\nMore info: " + detail;
  ShowTaskDialog(nullptr, content.c_str(), u"Velmora: Scheme Error", 0x10010, u"Error with scheme.", nullptr);
}

} // namespace

// Returns a copy of the first record in list order whose id matches without regard to case. The
// size test rejects ids of another length before comparing.
std::optional<DocumentFileType> FindFileTypeById(std::u16string_view id)
{
  const std::u16string wanted(id);
  for (const DocumentFileType &record : documentServices().fileTypes())
    if (record.id.size() == wanted.size() && vlm::compareNoCase(record.id.c_str(), wanted.c_str()) == 0)
      return record;
  return std::nullopt;
}

std::optional<DocumentFileType> FindFileTypeByNumber(int type)
{
  for (const DocumentFileType &record : documentServices().fileTypes())
    if (record.type == type)
      return record;
  return std::nullopt;
}

// The record is cleared first, so it stays empty on every way out but a matched extension. With
// flag 1, a path without extension gets the type named by the setting, which may be -1. Types
// carrying flag 0x10 are skipped. The first type in list order that lists the extension wins, and
// an empty or null path gives the default type.
int GetFileTypeOfPath(const char16_t *filePath, std::optional<DocumentFileType> *record, unsigned flags)
{
  if (record)
    record->reset();
  if (!filePath || !*filePath)
    return kFileTypeDefault;
  StrStoreW extension;
  extension.getFileExtension(filePath, (flags & 2) ? 14 : 10);
  if (extension.isEmpty())
    return (flags & 1) ? noExtensionType() : kFileTypeNoExtension;
  const std::u16string ext = extension.toU16String();
  for (const DocumentFileType &type : documentServices().fileTypes()) {
    if (type.flags & 0x10)
      continue;
    if (listHoldsExtension(type.extensions, ext)) {
      if (record)
        *record = type;
      return type.type;
    }
  }
  return kFileTypeDefault;
}

// Flag 1 decides the type again when it is still undecided, and flag 2 does so when it is the
// default. A forced type is reported in place of the default.
int fileinfoclass::GetFileType(unsigned flags)
{
  if (((flags & 1) && fileType == kFileTypeUndecided) || ((flags & 2) && fileType == kFileTypeDefault))
    ApplyFileTypeAndScheme();
  if (fileType == kFileTypeDefault && forcedFileType)
    return forcedFileType;
  return fileType;
}

// The first line of text is tested as HTML, then CSS, then JavaScript, and the first match wins.
// The answer is -1 when copying fails or nothing matches.
int fileinfoclass::SniffFileType()
{
  FileStoreW lines;
  if (CopyLines(lines, 1) < 0)
    return -1;
  if (lines.looksLikeHtml())
    return kFileTypeHtml;
  if (lines.looksLikeCss())
    return kFileTypeCss;
  if (lines.looksLikeJavaScript())
    return kFileTypeJavaScript;
  return -1;
}

// Throws when there is no web source or it holds no response, so callers must have fetched first.
std::u16string fileinfoclass::GetWebContentType() const
{
  if (!webSource_ || !webSource_->hasResponse())
    throw Exception(u"2012082001");
  return webSource_->contentType();
}

void fileinfoclass::ApplyFileTypeAndScheme()
{
  if (!editDocument)
    return;
  DocumentServices &services = documentServices();
  editDocument->setMaxLineLengthToParse(services.maxLineLengthToParse());
  const bool schemesOn = (services.editorFlags40() & 0x200000) != 0;

  std::optional<DocumentFileType> record;
  int type;
  // A web source decides unless the document is a local file with a path. Only "text/html" is
  // matched as a case-insensitive prefix, so "text/html; charset=utf-8" counts as HTML. The other
  // content types must match exactly.
  if (webSource_ && (!localFile || path.isEmpty())) {
    const std::u16string contentType = GetWebContentType();
    if ((contentType.size() >= 9 && vlm::compareNoCaseN(contentType.c_str(), u"text/html", 9) == 0) ||
        contentType == u"application/xhtml+xml")
      type = kFileTypeHtml;
    else if (contentType == u"text/css")
      type = kFileTypeCss;
    else
      type = forcedFileType ? forcedFileType : kFileTypeDefault;
  } else if (!path.isEmpty() && localFile) {
    type = GetFileTypeOfPath(path.getBuffer(), &record, 0);
    // For an unknown or missing extension, the setting's type replaces it and a forced type
    // replaces both. The record is dropped each time, so it is looked up again by the new number.
    if (type == kFileTypeNoExtension || type == kFileTypeDefault) {
      const int named = noExtensionType();
      if (named != -1) {
        type = named;
        record.reset();
      }
      if (forcedFileType) {
        type = forcedFileType;
        record.reset();
      }
    }
  } else {
    type = kFileTypeDefault;
    if (forcedFileType) {
      type = forcedFileType;
    } else {
      // A document with neither path nor web source gets the forced type, or else whatever
      // sniffing finds.
      const int sniffed = SniffFileType();
      if (sniffed != -1)
        type = sniffed;
    }
  }
  fileType = type;

  // This can stay empty when no record carries the number.
  if (!record)
    record = FindFileTypeByNumber(type);
  // Schemes are set only when the editor setting bit is on and the type's record has flag 1. Plain
  // text gets the colour scheme but an empty syntax scheme.
  if (record && schemesOn && (record->flags & 1)) {
    try {
      editDocument->setColorScheme(u"default");
      editDocument->setSyntaxScheme(type == kFileTypeText ? std::u16string_view() : std::u16string_view(record->id));
    } catch (const std::exception &error) {
      // A throwing scheme call leaves whatever schemes were set before it.
      reportSchemeError(error);
    }
  } else {
    // Only the syntax scheme is cleared, and the colour scheme is left as it was.
    editDocument->setSyntaxScheme(u"");
  }
  // Without a record, the document keeps the word separators it had.
  if (record)
    editDocument->setWordSeparators(record->delimiters);

  services.refreshLineHighlights(*this);
  editDocument->setMaxLineLengthToParse(services.maxLineLengthToParse());
}
