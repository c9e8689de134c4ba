// Loading the file types' scheme files into the master edit document, and the report of a
// scheme that cannot be loaded.
#include "app/dialogs/taskdialog.h"
#include "app/filetypes/parserclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"

int LoadParserScheme(vlm::EditDocument *doc, parserclass *record)
{
  if (!doc || !record)
    return -1;
  if (record->schemePath.isEmpty())
    return 1;
  vlm::SchemeCollection &schemes = doc->ownSchemes();
  const std::u16string path = record->schemePath.toU16String();
  std::u16string error;
  bool loaded;
  const bool colour = (record->parserFlags & kParserColorScheme) != 0;
  if (colour) {
    vlm::ColorScheme *scheme = schemes.addColorScheme(record->id.view());
    if (!scheme)
      return -2;
    loaded = vlm::SchemeCollection::loadColorScheme(*scheme, path, error);
  } else {
    vlm::SyntaxScheme *scheme = schemes.addSyntaxScheme(record->id.view());
    if (!scheme)
      return -2;
    loaded = vlm::SchemeCollection::loadSyntaxScheme(*scheme, path, error);
  }
  if (!loaded) {
    ReportSchemeLoadError(record, colour ? 2 : 3);
    return -3;
  }
  return 0;
}

int LoadParserSchemes(FileTypeList *list, vlm::EditDocument *doc)
{
  if (!list)
    return -1;
  int result = 0;
  // A scheme that fails is reported; the ones after it still load.
  for (unsigned i = 0; i < list->getCount(); ++i)
    if (LoadParserScheme(doc, list->getPointer(i)) < 0)
      result = -2;
  return result;
}

void ReportSchemeLoadError(const parserclass *record, int kind)
{
  if (!record || (kind != 2 && kind != 3))
    return;
  std::u16string content = kind == 2 ? u"Could not load the editor parser color scheme (filename: "
                                     : u"Could not load the editor parser syntax scheme (filename: ";
  content += u"\"" + record->schemePath.toU16String() + u"\").";
  ShowTaskDialog(nullptr, content.c_str(), u"Velmora: Could Not Load Scheme", 0x10010,
                 kind == 2 ? u"Can't load color scheme." : u"Can't load syntax scheme.", nullptr);
}
