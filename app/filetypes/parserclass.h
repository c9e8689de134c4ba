// File types: the fixed table of types with their extensions and scheme files, the user's
// overrides under "FileTypesAndParsers", the lookups, and loading the schemes into the master
// edit document.
#pragma once

#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"

#include <cstdint>

namespace vlm {
class EditDocument;
}

// Bits of parserclass::parserFlags.
inline constexpr uint32_t kParserHighlighting = 0x1; // syntax highlighting on ("On"/"Off")
inline constexpr uint32_t kParserLiveSpelling = 0x4;
inline constexpr uint32_t kParserColorScheme = 0x8;  // a colour scheme, else a syntax scheme

// The key of the file types under the product's settings key.
inline constexpr const char16_t *kFileTypesKey = u"Software\\Corvanel\\Velmora Lite v6\\FileTypesAndParsers";

class parserclass {
public:
  parserclass();
  ~parserclass();

  int32_t parserType = 0;
  uint32_t parserFlags = 0x7FFF0003;
  StrStoreW description;
  StrStoreW id;          // also the scheme's name in the edit document
  StrStoreW extensions;  // comma-separated, without dots
  StrStoreW schemePath;  // full path; empty: no scheme
  StrStoreW schemeFile;
  StrStoreW delimiters;

  // The settings subkey of this record: "V9_COLOR_" or "V9_SYNTAX_" by the colour bit, then id.
  std::u16string registryKeyName() const;
};

using FileTypeList = PointerArrayManagerT<parserclass>;

// The 19 default word delimiters.
extern const char16_t *const kDefaultDelimiters;

// Appends a record; null texts leave the field empty (delimiters: the default). The scheme path
// is the install folder + "/ParserSchemes/" + "color/" or "syntax/" + the scheme file.
parserclass *AddFileType(FileTypeList *list, const char16_t *description, const char16_t *id, int type,
                         const char16_t *extensions, const char16_t *schemeFile, const char16_t *delimiters,
                         uint32_t extraFlags);
// The scheme file's path in the install folder: empty for a record without a scheme file.
StrStoreW DefaultSchemePath(const parserclass &record);
// The 18 types, then their stored overrides: -1 without a list, -2 when reading failed, else 0.
int LoadFileTypes(FileTypeList *list);
int ReadFileTypesFromRegistry(FileTypeList *list, const char16_t *keyPath);
int WriteFileTypesToRegistry(FileTypeList *list, const char16_t *keyPath);
// mode 1: by id (case-insensitive); mode 2: by type number.
parserclass *FindFileType(FileTypeList *list, int mode, int type, const char16_t *id);
// what 1: the extensions (when type is -1 or the record's), 2: the description, 3: "On"/"Off".
const char16_t *GetFileTypeText(const parserclass *record, int what, int type);
// mode 1: the id of the first record from start whose description matches (any when null).
const char16_t *FindFileTypeId(FileTypeList *list, int mode, const char16_t *description, int start);
// 0 loaded, 1 no scheme, -1 no document or record, -2 no scheme item, -3 the file failed.
int LoadParserScheme(vlm::EditDocument *doc, parserclass *record);
// Every record's scheme; a failed one is reported and the rest still load. -1 without a list,
// -2 when any failed, else 0. The failed files are reported in one box.
int LoadParserSchemes(FileTypeList *list, vlm::EditDocument *doc);
// kind 2: a colour scheme, 3: a syntax scheme; other kinds show nothing.
void ReportSchemeLoadError(const parserclass *record, int kind);
// Points AppHooks::writeFileTypesToRegistry at the run state's file types.
void InstallFileTypeHooks();
