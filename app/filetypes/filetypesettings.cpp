// Reading and writing the file types' overrides under "FileTypesAndParsers".
#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/fileio.h"
#include "platform/base/settings/storechangeset.h"

namespace {

// Opens each record's subkey (created when missing) and runs step on it; the result is false
// when any open or step failed. The store is flushed at the end.
template <typename Step>
int forEachRecordKey(FileTypeList *list, const char16_t *keyPath, Step step)
{
  if (!list || !keyPath || !prg || !prg->settingsStore)
    return -2;
  ZRRegistryExW &s = *prg->settingsStore;
  // Every record's values, and the missing ones written back, are one change.
  vlm::StoreChangeSet changes;
  bool ok = true;
  for (unsigned i = 0; i < list->getCount(); ++i) {
    parserclass *r = list->getPointer(i);
    if (!r)
      continue;
    s.CloseKey();
    // The key name follows the colour bit as it is before this pass.
    if (!s.OpenKey(std::u16string(keyPath) + u"\\" + r->registryKeyName(), true)) {
      ok = false;
      continue;
    }
    ok = step(s, *r) && ok;
  }
  ok = s.CloseKeyAndFlush() && ok;
  ok = changes.end() && ok;
  return ok ? 0 : -2;
}

} // namespace

int ReadFileTypesFromRegistry(FileTypeList *list, const char16_t *keyPath)
{
  if (prg && prg->settingsStore)
    prg->settingsStore->Reset(false);
  return forEachRecordKey(list, keyPath, [](ZRRegistryExW &s, parserclass &r) {
    const unsigned back = ZRRegistryExW::kWriteBackMissing;
    bool ok = s.ReadInteger(u"ParserFlags", r.parserFlags, back);
    ok = s.ReadInteger(u"FileType", r.parserType, back) && ok;
    ok = s.ReadString(u"Delimiters", r.delimiters, back) && ok;
    ok = s.ReadString(u"Description", r.description, back) && ok;
    ok = s.ReadString(u"FileExtensions", r.extensions, back) && ok;
    ok = s.ReadString(u"SchemeFileV120", r.schemePath, ZRRegistryExW::kPortablePath) && ok;
    // A stored scheme file that is gone (the program folder moved, or the copy that stored it
    // was deleted) gives way to the scheme of this install; the next save stores that one.
    if (!r.schemePath.isEmpty() && !r.schemeFile.isEmpty() && vlm::fileKind(r.schemePath.view()) == vlm::FileKind::missing)
      r.schemePath = DefaultSchemePath(r);
    return ok;
  });
}

int WriteFileTypesToRegistry(FileTypeList *list, const char16_t *keyPath)
{
  return forEachRecordKey(list, keyPath, [](ZRRegistryExW &s, parserclass &r) {
    bool ok = s.WriteInteger(u"ParserFlags", static_cast<int>(r.parserFlags));
    ok = s.WriteInteger(u"FileType", r.parserType) && ok;
    ok = s.WriteString(u"Delimiters", r.delimiters, 0) && ok;
    ok = s.WriteString(u"Description", r.description, 0) && ok;
    ok = s.WriteString(u"FileExtensions", r.extensions, 0) && ok;
    return s.WriteString(u"SchemeFileV120", r.schemePath, ZRRegistryExW::kPortablePath) && ok;
  });
}

void InstallFileTypeHooks()
{
  appHooks().writeFileTypesToRegistry = [] {
    if (!prg || !prg->runState || !prg->runState->fileTypes)
      return true;
    return WriteFileTypesToRegistry(prg->runState->fileTypes.get(), kFileTypesKey) == 0;
  };
}
