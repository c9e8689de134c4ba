// Loading the file types' scheme files into the master edit document, and the report of the
// schemes that cannot be loaded.
#include "app/dialogs/taskdialog.h"
#include "app/filetypes/parserclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"

#include <string>
#include <vector>

namespace {

// As LoadParserScheme; a failed file is reported only when report is set.
int loadScheme(vlm::EditDocument *doc, parserclass *record, bool report)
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
    if (report)
      ReportSchemeLoadError(record, colour ? 2 : 3);
    return -3;
  }
  return 0;
}

// Several schemes that could not be loaded: one box naming every file.
void reportSchemeLoadErrors(const std::vector<const parserclass *> &failed)
{
  const std::string count = std::to_string(failed.size());
  std::u16string content = u"Could not load the editor parser schemes of " +
                           std::u16string(count.begin(), count.end()) + u" file types. The files:\n";
  for (const parserclass *record : failed)
    content += u"\n\"" + record->schemePath.toU16String() + u"\"";
  ShowTaskDialog(nullptr, content.c_str(), u"Velmora: Could Not Load Schemes", 0x10010, u"Can't load schemes.",
                 nullptr);
}

} // namespace

int LoadParserScheme(vlm::EditDocument *doc, parserclass *record) { return loadScheme(doc, record, true); }

int LoadParserSchemes(FileTypeList *list, vlm::EditDocument *doc)
{
  if (!list)
    return -1;
  int result = 0;
  // A scheme that fails does not stop the ones after it; the failures are reported together,
  // so a folder without its schemes gives one box, not one per file type.
  std::vector<const parserclass *> failed;
  for (unsigned i = 0; i < list->getCount(); ++i) {
    parserclass *record = list->getPointer(i);
    const int loaded = loadScheme(doc, record, false);
    if (loaded < 0)
      result = -2;
    if (loaded == -3)
      failed.push_back(record);
  }
  if (failed.size() == 1)
    ReportSchemeLoadError(failed.front(), (failed.front()->parserFlags & kParserColorScheme) ? 2 : 3);
  else if (failed.size() > 1)
    reportSchemeLoadErrors(failed);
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
