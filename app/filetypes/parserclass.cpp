// The file-type records, the fixed table and the lookups.
#include "app/filetypes/parserclass.h"

#include "app/core/prgclass.h"
#include "platform/base/charclass.h"

#include <string_view>

// The word delimiters a record gets when AddFileType is called with null delimiters, as
// LoadFileTypes always does for the table rows.
const char16_t *const kDefaultDelimiters = u"{}+-*()=,;><$[]^|'\"";

namespace {

// Compares unit by unit after vlm::toLowerUnit, so texts of different lengths never match, and two
// empty texts do.
bool equalNoCase(std::u16string_view a, std::u16string_view b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (vlm::toLowerUnit(a[i]) != vlm::toLowerUnit(b[i]))
      return false;
  return true;
}

// One table entry. LoadFileTypes passes its fields one by one to AddFileType, in table order.
struct Row {
  const char16_t *description;
  const char16_t *id;
  // The number that FindFileType mode 2 and GetFileTypeText what 1 compare with parserType; the
  // colour-scheme row uses -1.
  int type;
  const char16_t *extensions;
  // Null or empty leaves the record without a scheme path, as for the text-file row.
  const char16_t *schemeFile;
  // ORed into parserFlags, whose default 0x7FFF0003 already has kParserHighlighting set and
  // neither kParserLiveSpelling nor kParserColorScheme, so a row can only add bits.
  uint32_t extraFlags;
};

// The file types in their fixed order. Python also takes "py"; JavaScript also takes the module
// extensions "mjs" and "cjs".
const Row kRows[] = {
    {u"Default Color Scheme", u"default", -1, nullptr, u"default.xml", kParserColorScheme},
    {u"HTML", u"HTML", 1,
     u"htm,html,shtm,shtml,asa,asp,aspx,cfm,cfml,dwt,inc,jsp,php,php3,php4,rt,sgml,sgm,smi,smil,tpl,vtm,vtml,wml,xhtml",
     u"HTML.xml", kParserLiveSpelling},
    {u"JavaScript", u"JavaScript", 13, u"js,mjs,cjs", u"JavaScript.xml", 0},
    {u"VBScript", u"VB", 6, u"vb,vbs", u"VB.xml", 0},
    {u"PHP", u"PHP", 33, u"", u"PHP.xml", 0},
    {u"CSS", u"CSS", 11, u"css", u"CSS.xml", 0},
    {u"C", u"C", 2, u"c", u"C.xml", 0},
    {u"C++", u"CPP", 34, u"cpp,h,hpp", u"CPP.xml", 0},
    {u"Delphi", u"DELPHI", 3, u"pas", u"Pascal.xml", 0},
    {u"DFM Files", u"DFM", 25, u"dfm", u"DFM.xml", 0},
    {u"Lua", u"Lua", 35, u"lua", u"Lua.xml", 0},
    {u"Perl", u"Perl", 4, u"perl,pl,pls,plx,pm,cgi", u"Perl.xml", 0},
    {u"Python", u"Python", 16, u"py,pw,pyw", u"Python.xml", 0},
    {u"Rexx", u"Rexx", 36, u"rex", u"Rexx.xml", 0},
    {u"SQL", u"SQL", 9, u"sql", u"SQL.xml", 0},
    {u"Tcl/Tk", u"TCL", 29, u"tcl,tk", u"TCL.xml", 0},
    {u"Text File", u"TEXTFILE", 8, u"txt,bak,val,htaccess", nullptr, kParserLiveSpelling},
    {u"XML", u"XML", 22, u"xml,xsd,xsl", u"xml.xml", 0},
};

} // namespace

parserclass::parserclass() = default;
parserclass::~parserclass() = default;

std::u16string parserclass::registryKeyName() const
{
  // For example, id "CPP" without the colour bit gives "V9_SYNTAX_CPP", and the "default" row with
  // kParserColorScheme gives "V9_COLOR_default".
  return ((parserFlags & kParserColorScheme) ? u"V9_COLOR_" : u"V9_SYNTAX_") + id.toU16String();
}

StrStoreW DefaultSchemePath(const parserclass &record)
{
  StrStoreW path;
  if (record.schemeFile.isEmpty())
    return path;
  // Without a root object the path starts at "/ParserSchemes/" with no folder before it.
  if (prg)
    path.append(prg->installFolder);
  path.append(u"/ParserSchemes/");
  // For example, the C++ row gives the install folder + "/ParserSchemes/syntax/CPP.xml", and the
  // default colour row gives ".../color/default.xml".
  path.append((record.parserFlags & kParserColorScheme) ? u"color/" : u"syntax/");
  path.append(record.schemeFile);
  return path;
}

parserclass *AddFileType(FileTypeList *list, const char16_t *description, const char16_t *id, int type,
                         const char16_t *extensions, const char16_t *schemeFile, const char16_t *delimiters,
                         uint32_t extraFlags)
{
  if (!list)
    return nullptr;
  // The list owns the record once addPointer accepts it; on failure it is deleted here and null is
  // returned.
  auto *record = new parserclass();
  record->parserType = type;
  // The flags must be set before DefaultSchemePath runs below, because it picks "color/" or
  // "syntax/" from the colour bit.
  record->parserFlags |= extraFlags;
  record->description.append(description);
  record->id.append(id);
  record->extensions.append(extensions);
  record->delimiters.append(delimiters ? delimiters : kDefaultDelimiters);
  if (schemeFile && *schemeFile) {
    record->schemeFile.append(schemeFile);
    record->schemePath = DefaultSchemePath(*record);
  }
  // A negative index means the list refused the pointer.
  if (list->addPointer(record) < 0) {
    delete record;
    return nullptr;
  }
  return record;
}

int LoadFileTypes(FileTypeList *list)
{
  if (!list)
    return -1;
  // Each row's result is ignored, so a row the list refuses is skipped and the rest still load.
  for (const Row &row : kRows)
    AddFileType(list, row.description, row.id, row.type, row.extensions, row.schemeFile, nullptr, row.extraFlags);
  // Stored records are read after the defaults, so they meet an already filled list. Only a
  // negative result from the read gives -2.
  return ReadFileTypesFromRegistry(list, kFileTypesKey) < 0 ? -2 : 0;
}

parserclass *FindFileType(FileTypeList *list, int mode, int type, const char16_t *id)
{
  // Mode 1 needs an id; mode 2 ignores it. Any other mode finds nothing.
  if (!list || (mode != 1 && mode != 2) || (mode == 1 && !id))
    return nullptr;
  // Linear search in list order that returns the first match. With mode 2 and type -1, that is the
  // colour-scheme row when it is first.
  for (unsigned i = 0; i < list->getCount(); ++i) {
    parserclass *r = list->getPointer(i);
    if (!r)
      continue;
    if (mode == 1 ? equalNoCase(r->id.view(), id) : r->parserType == type)
      return r;
  }
  return nullptr;
}

const char16_t *GetFileTypeText(const parserclass *record, int what, int type)
{
  if (!record)
    return nullptr;
  switch (what) {
  case 1:
    // A type of -1 accepts any record; any other type must equal parserType, else null.
    return (type == -1 || type == record->parserType) ? record->extensions.getBuffer() : nullptr;
  case 2:
    return record->description.getBuffer();
  case 3:
    return (record->parserFlags & kParserHighlighting) ? u"On" : u"Off";
  default:
    return nullptr;
  }
}

const char16_t *FindFileTypeId(FileTypeList *list, int mode, const char16_t *description, int start)
{
  if (!list || mode != 1)
    return nullptr;
  // A negative start counts from 0, and a start at or past the count finds nothing. With a null
  // description, start 2 returns the id of record 2, so stepping start walks every id.
  for (unsigned i = static_cast<unsigned>(start < 0 ? 0 : start); i < list->getCount(); ++i) {
    parserclass *r = list->getPointer(i);
    if (r && (!description || equalNoCase(r->description.view(), description)))
      return r->id.getBuffer();
  }
  return nullptr;
}
