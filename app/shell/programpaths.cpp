// The program paths of the shell commands.
#include "app/shell/programpaths.h"

#include "app/core/prgclass.h"
#include "app/dialogs/taskdialog.h"
#include "foundation/settings/zrregistryexw.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace {
// Product key in the current user's store; in mode 0 the file name comes from a named value under
// it.
constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";

// A null name is read as empty, so it is never one of the two program values.
bool isProgramValue(const char16_t* name)
{
  const std::u16string_view n(name ? name : u"");
  return n == u"ValidatorEXE" || n == u"EditorEXE";
}
} // namespace

StrStoreW OwnExecutableName()
{
  return StrStoreW(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdU16String());
}

// Uses the program's settings store when the root object has one; otherwise a temporary store
// owned here and freed on return. Either store is reset to the current-user root before the
// product key is opened.
bool GetPathFromRegistry(QWidget* owner, StrStoreW& fileName, StrStoreW& path, const char16_t* valueName, int mode)
{
  std::unique_ptr<ZRRegistryExW> own;
  ZRRegistryExW* store = prg ? prg->settingsStore : nullptr;
  if (!store) {
    own = std::make_unique<ZRRegistryExW>(true);
    store = own.get();
  }
  store->Reset(true);
  store->SetRootKey(vlm::HKEY_CURRENT_USER);
  // The program's own folder, never the stored install folder: an installed copy keeps its data
  // apart from its program, and a moved one would name a folder that is gone.
  StrStoreW folder = prg && !prg->programFolder.isEmpty()
                         ? prg->programFolder
                         : StrStoreW(QCoreApplication::applicationDirPath().toStdU16String());
  const bool opened = store->OpenKey(kProductKey, false);
  bool ok = true;
  // Mode 1 skips this branch, so fileName is used as passed and ok stays true even when the key
  // did not open. A stored empty string counts as missing.
  if (mode == 0) {
    StrStoreW name;
    if (opened && store->ValueExists(valueName) && store->ReadString(valueName, name, 0) && name.getLength() > 0)
      fileName = name;
    else if (isProgramValue(valueName))
      fileName = OwnExecutableName();
    else
      ok = false;
  }
  // The key is closed on every path, the failing one included, before any box is shown.
  store->CloseKeyAndFlush();
  if (ok) {
    // The folder and name are joined with a single '/'. For example, folder "/opt/vlm/" and name
    // "velmora" give "/opt/vlm/velmora".
    folder.removeTrailingChar(u'/');
    folder.append(u"/");
    path = folder;
    path.append(fileName.getBuffer());
    return true;
  }
  // Reached only in mode 0, for a value other than the two program values that is absent or empty.
  ShowTaskDialog(owner,
                 u"GetPathFromRegistry() failed. The registry is missing expected entries.",
                 u"Velmora: GetPathFromRegistry() Failed", 0x10010, u"Failed!", nullptr);
  return false;
}
