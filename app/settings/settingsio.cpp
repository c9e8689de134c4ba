// Settings load and save.
#include "app/settings/settingsio.h"
#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/programfolders.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/registrystore.h"
#include "platform/base/settings/storechangeset.h"

#include <QString>

#include <algorithm>
#include <variant>
#include <vector>

namespace {

constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";
constexpr const char16_t* kEditorKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor";
constexpr const char16_t* kInterfaceKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface";
constexpr const char16_t* kOptionsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options";
constexpr const char16_t* kToolsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Tools";
constexpr const char16_t* kUsernamesKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebUsernames";
constexpr const char16_t* kPasswordsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebPasswords";

// kBack is the usual read flag, and kBackNonEmpty adds the only-non-empty write-back bit.
// kPortable marks a path value, and it is the only bit a save passes on, to WriteString.
constexpr unsigned kBack = ZRRegistryExW::kWriteBackMissing;
constexpr unsigned kBackNonEmpty = ZRRegistryExW::kWriteBackMissing | ZRRegistryExW::kWriteBackOnlyNonEmpty;
constexpr unsigned kPortable = ZRRegistryExW::kPortablePath;

// One persisted value: its name, the field it holds, how a load reads it (write-back and
// portable-path flags) and whether SaveSettings writes it.
struct Value {
  std::u16string name;
  // The pointer's type picks which read and write overload std::visit calls. It points into the
  // objects held by prgclass, so a table is only good while those live.
  std::variant<int32_t*, uint32_t*, StrStoreW*> field;
  unsigned readFlags = kBack;
  // False for values that a load reads, with write-back, but SaveSettings never writes.
  bool saved = true;
};

struct KeyValues {
  const char16_t* key;
  std::vector<Value> values;
};

// Every value under "Editor" that both the load and the save go through, key by key. The editor
// font (three values) and the values of the product key are handled beside this table.
std::vector<KeyValues> settingsTable(prgclass& root)
{
  // The table is built again on every load and save, so its names follow the inserters present
  // then. An inserter with id "X" adds "XTop", "XLeft" and "XWidth" here and "XConfigFileV120"
  // under Options.
  volatileclass& run = *root.runState;
  interfaceclass& ui = *root.interfaceSettings;
  prgconfigclass& cfg = *root.editorConfig;
  toolsclass& tools = *root.toolSettings;
  std::vector<KeyValues> table;
  table.push_back({kEditorKey, {{u"ProgramRuns", &run.ProgramRuns}}});

  KeyValues iface{kInterfaceKey, {
    {u"MainFormTop", &ui.MainFormTop}, {u"MainFormLeft", &ui.MainFormLeft},
    {u"MainFormWidth", &ui.MainFormWidth}, {u"MainFormHeight", &ui.MainFormHeight},
    {u"PrintPreviewFormPosition", &ui.PrintPreviewFormPosition}, {u"EditorSearchDlgOptions", &ui.EditorSearchDlgOptions},
    {u"EditorOptionsFormPosition", &ui.EditorOptionsFormPosition},
    {u"OpenFromWebProgressFormPosition", &ui.OpenFromWebProgressFormPosition},
    {u"HorzSplit1Position", &ui.HorzSplit1Position},
  }};
  // Null inserter slots are skipped; the inserter values sit between HorzSplit1Position and
  // DragDropWindowTop.
  for (unsigned i = 0; i < run.inserters.getCount(); ++i)
    if (inserterclass* ins = run.inserters.getPointer(i)) {
      const std::u16string id = ins->id.toU16String();
      iface.values.push_back({id + u"Top", &ins->top});
      iface.values.push_back({id + u"Left", &ins->left});
      iface.values.push_back({id + u"Width", &ins->width});
    }
  iface.values.insert(iface.values.end(), {
    {u"DragDropWindowTop", &ui.DragDropWindowTop}, {u"DragDropWindowLeft", &ui.DragDropWindowLeft},
    {u"Flags40", &ui.Flags40}, {u"Flags2V45", &ui.Flags2V45}, {u"Flags3", &ui.Flags3}, {u"Flags4", &ui.Flags4},
    {u"Flags5", &ui.Flags5}, {u"TipFlags", &ui.TipFlags}, {u"TipCurrentIndex", &ui.TipCurrentIndex},
    {u"TipFormPosition", &ui.TipFormPosition}, {u"TextInserterFlags", &ui.TextInserterFlags},
    {u"QuickUpdateCheckDays", &ui.QuickUpdateCheckDays, kBack, false},
    {u"QuickUpdateCheckLastDate_liteV120", &ui.QuickUpdateCheckLastDate},
    {u"QuickUpdateCheckLastMessage_liteV120", &ui.QuickUpdateCheckLastMessage},
    {u"RightMargin", &cfg.RightMargin}, {u"TabWidth", &cfg.TabWidth}, {u"IndentWidth", &cfg.IndentWidth},
    {u"LastOpenFileFolder", &ui.LastOpenFileFolder, kPortable},
    {u"LastSaveFileFolder", &ui.LastSaveFileFolder, kPortable},
    {u"EditorBackgroundColor", &cfg.EditorBackgroundColor}, {u"EditorSelectedLineBgColor", &cfg.EditorSelectedLineBgColor},
    {u"EditorFocusLineBgColor", &cfg.EditorFocusLineBgColor}, {u"EditorFontColor", &cfg.EditorFontColor},
    {u"EditorLineNumberColor", &cfg.EditorLineNumberColor}, {u"EditorFocusTime", &cfg.EditorFocusTime},
    {u"ResultsWindowFontName", &ui.ResultsWindowFontName},
    {u"EditorMaxLineLengthToParse", &ui.EditorMaxLineLengthToParse},
    {u"EditorPreciseScrollbarsMaxSize", &ui.EditorPreciseScrollbarsMaxSize, kBack, false},
    {kOpenFromWebMaxPageSizeMBName, &ui.OpenFromWebMaxPageSizeMB, kBack, false},
    {kOpenFromWebMaxTransferSecondsName, &ui.OpenFromWebMaxTransferSeconds, kBack, false},
  });
  table.push_back(std::move(iface));

  KeyValues options{kOptionsKey, {
    {u"Flags40", &cfg.Flags40}, {u"PrintFlags", &cfg.PrintFlags},
    {u"DefaultFileExtension", &cfg.DefaultFileExtension}, {u"NoExtensionFileTypeID", &cfg.NoExtensionFileTypeID},
  }};
  for (unsigned i = 0; i < run.inserters.getCount(); ++i)
    if (inserterclass* ins = run.inserters.getPointer(i))
      options.values.push_back({ins->id.toU16String() + u"ConfigFileV120", &ins->configFile, kBack | kPortable, false});
  options.values.insert(options.values.end(),
                        {{u"DocChangeAction", &cfg.DocChangeAction}, {u"SaveFileFormat", &cfg.SaveFileFormat}});
  table.push_back(std::move(options));

  table.push_back({kToolsKey, {
    {u"Flags40", &tools.flags}, {u"DefaultDragAndDropTool", &tools.toolId},
    {u"LastToolFile", &tools.lastToolFile, kPortable}, {u"LastValidateToolFile", &tools.lastValidatedFile, kPortable},
  }});
  return table;
}

// One pass over the store: every step is tried, the result is the AND of all of them.
struct Pass {
  ZRRegistryExW& s;
  bool ok = true;

  // Keys are opened one at a time: a path is relative to a key still open.
  bool open(const char16_t* path)
  {
    s.CloseKey();
    const bool opened = s.OpenKey(path, true);
    // A failed open marks the pass as failed, but callers still go on to the next key.
    ok = ok && opened;
    return opened;
  }
  // The step has already run as the argument; only its result is folded in, so one failure never
  // stops later reads or writes.
  void note(bool step) { ok = step && ok; }
  void read(const std::u16string& name, int32_t& v, unsigned flags) { note(s.ReadInteger(name, v, flags)); }
  void read(const std::u16string& name, uint32_t& v, unsigned flags) { note(s.ReadInteger(name, v, flags)); }
  void read(const std::u16string& name, StrStoreW& v, unsigned flags) { note(s.ReadString(name, v, flags)); }
  void write(const std::u16string& name, int32_t v, unsigned) { note(s.WriteInteger(name, v)); }
  // The word is stored as the int32 with the same bits, so 0xFFFFFFFF is written as -1.
  void write(const std::u16string& name, uint32_t v, unsigned) { note(s.WriteInteger(name, static_cast<int32_t>(v))); }
  // Only the portable-path bit reaches the store; the write-back bits of readFlags matter to reads
  // alone.
  void write(const std::u16string& name, const StrStoreW& v, unsigned flags) { note(s.WriteString(name, v, flags & kPortable)); }
  void read(const Value& v) { std::visit([&](auto* field) { read(v.name, *field, v.readFlags); }, v.field); }
  void write(const Value& v) { std::visit([&](auto* field) { write(v.name, *field, v.readFlags); }, v.field); }
  bool finish()
  {
    // The flush result joins the others, so the pass fails if writing the store out fails.
    note(s.CloseKeyAndFlush());
    return ok;
  }
};

void readEditorFont(Pass& p, QFont& font)
{
  StrStoreW name(reinterpret_cast<const char16_t*>(font.family().utf16()));
  // pointSize is -1 for a font sized in pixels, so 10 is used then.
  int32_t size = font.pointSize() > 0 ? font.pointSize() : 10;
  int32_t style = fontStyleOf(font);
  // Each read starts from the current font's value for that part.
  p.read(u"EditorFontName", name, kBack);
  p.read(u"EditorFontSize", size, kBack);
  p.read(u"EditorFontStyle", style, kBack);
  font.setFamily(QString::fromUtf16(name.getBuffer(), name.getLength()));
  // A stored size of zero or less leaves the font's size as it is.
  if (size > 0)
    font.setPointSize(size);
  // Only the low byte is passed on, and applyFontStyle looks at its four lowest bits.
  applyFontStyle(font, style & 0xFF);
}

void writeEditorFont(Pass& p, const QFont& font)
{
  p.write(u"EditorFontName", StrStoreW(reinterpret_cast<const char16_t*>(font.family().utf16())), 0);
  p.write(u"EditorFontSize", static_cast<int32_t>(font.pointSize()), 0);
  p.write(u"EditorFontStyle", static_cast<int32_t>(fontStyleOf(font)), 0);
}

void removeTrailingSlash(StrStoreW& path)
{
  // The length test keeps a lone "/" as it is.
  while (path.getLength() > 1 && path.getBuffer()[path.getLength() - 1] == u'/')
    path.truncate(1);
}

StrStoreW joined(const StrStoreW& folder, const char16_t* tail)
{
  StrStoreW out(folder);
  out.append(tail);
  return out;
}

} // namespace

void UpdateInserters(unsigned flags)
{
  // Nothing is done before the program object and its run state exist.
  if (!prg || !prg->runState)
    return;
  if (flags & 0x01) {
    PointerArrayManagerT<inserterclass>& list = prg->runState->inserters;
    for (unsigned i = 0; i < list.getCount(); ++i) {
      inserterclass* ins = list.getPointer(i);
      if (!ins)
        continue;
      const StrStoreW& f = ins->configFile;
      // An empty path or a lone "\" or "/" becomes the data folder plus the inserter's file name:
      // data folder "/d" and file "a.cfg" give "/d/a.cfg". Any other path stays as it is.
      if (f.isEmpty() || StrStoreW::isEqualNoCase(f, StrStoreW(u"\\")) || StrStoreW::isEqualNoCase(f, StrStoreW(u"/"))) {
        ins->configFile = prg->dataFolder;
        ins->configFile.append(u"/");
        ins->configFile.append(ins->fileName);
      }
    }
  }
  // Toolbars are updated for bit 0x02 or 0x10 unless bit 0x08 is set, and only when the hook is
  // installed.
  if ((flags & (0x02 | 0x10)) && !(flags & 0x08) && appHooks().updateInserterToolbars)
    appHooks().updateInserterToolbars(flags);
}

bool MarkFirstRunAfterInstall()
{
  // Each part is done only for the objects that exist; the result is true in every case.
  if (prg && prg->runState)
    prg->runState->runFlags |= kRunFirstAfterInstall;
  if (prg && prg->interfaceSettings)
    prg->interfaceSettings->Flags3 &= ~kIfaceLargeToolbarIcons;
  return true;
}

void ReadEarlyInterfaceFlags()
{
  if (!prg || !prg->settingsStore || !prg->interfaceSettings)
    return;
  ZRRegistryExW& s = *prg->settingsStore;
  interfaceclass& ui = *prg->interfaceSettings;
  s.Reset(true);
  s.SetRootKey(vlm::HKEY_CURRENT_USER);
  // Read-only: nothing may be written before the start-up gate lets this process go on.
  if (s.OpenKeyReadOnly(kInterfaceKey)) {
    // A value the store lacks leaves the default word in place; the read results are not checked.
    if (s.ValueExists(u"Flags2V45"))
      s.ReadInteger(u"Flags2V45", ui.Flags2V45, 0);
    if (s.ValueExists(u"Flags5"))
      s.ReadInteger(u"Flags5", ui.Flags5, 0);
  }
  // Called even when the key could not be opened.
  s.CloseKeyAndFlush();
}

bool LoadSettings()
{
  if (!prg || !prg->settingsStore || !prg->runState || !prg->interfaceSettings || !prg->editorConfig ||
      !prg->toolSettings)
    return false;
  volatileclass& run = *prg->runState;
  interfaceclass& ui = *prg->interfaceSettings;
  prgconfigclass& cfg = *prg->editorConfig;
  // The whole load, write-backs included, is written as one change.
  vlm::StoreChangeSet changes;
  Pass p{*prg->settingsStore};
  p.s.Reset(true);
  p.s.SetRootKey(vlm::HKEY_CURRENT_USER);

  bool firstRun = true;
  if (p.open(kProductKey)) {
    // The stored folder wins only while it still holds the shipped data; a folder that moved or
    // went away is replaced by the one found at this start, and stored again.
    StrStoreW stored(prg->installFolder);
    // The read starts from the folder found at this start; trailing slashes are then cut, so a
    // stored "/opt/x/" is tested and compared as "/opt/x".
    p.read(u"InstallDirV120", stored, kBackNonEmpty | kPortable);
    removeTrailingSlash(stored);
    // When the stored folder fails the test, the found folder is written back only if it differs
    // and is not empty.
    if (holdsShippedData(stored.toU16String()))
      prg->installFolder = stored;
    else if (stored.view() != prg->installFolder.view() && !prg->installFolder.isEmpty())
      p.note(p.s.WriteString(u"InstallDirV120", prg->installFolder, kPortable));
  }
  // Without a data folder the files that would live there come from the install folder.
  if (!prg->hasDataFolder)
    prg->dataFolder = prg->installFolder;
  // These folders are derived only once the install and data folders are settled.
  run.documentationFolder = joined(prg->installFolder, u"/Documentation");
  run.installTemplatesFolder = joined(prg->installFolder, u"/NewTemplates");
  run.dataTemplatesFolder = joined(prg->dataFolder, u"/NewTemplates");
  // First pass over the inserter config paths, now that the data folder is known. The second pass,
  // after the table read, fixes any empty or lone-separator path that was read.
  UpdateInserters(0x01);
  if (p.open(kProductKey)) {
    // firstRun stays true when the product key cannot be opened. That failure also clears p.ok, so
    // the first-run steps below are not taken.
    p.note(p.s.ReadBool(u"FirstTimeAfterInstallEditorV120", firstRun));
    p.read(u"ACTipFlags", ui.ACTipFlags, kBack);
  }

  // A key that cannot be opened is skipped with all its values, which keep what they held.
  for (const KeyValues& key : settingsTable(*prg)) {
    if (!p.open(key.key))
      continue;
    for (const Value& v : key.values)
      p.read(v);
    // The font's three values live under the interface key, so they are read while it is open.
    if (key.key == kInterfaceKey)
      readEditorFont(p, cfg.editorFont);
  }
  // The loaded main window bounds are copied into the run state and marked valid.
  run.savedLeft = ui.MainFormLeft;
  run.savedTop = ui.MainFormTop;
  run.savedWidth = ui.MainFormWidth;
  run.savedHeight = ui.MainFormHeight;
  run.savedBoundsValid = 1;
  // Read values are then kept in range: a negative day count becomes 0, and a line length of 100
  // becomes 256.
  if (ui.QuickUpdateCheckDays < 0)
    ui.QuickUpdateCheckDays = 0;
  if (ui.EditorMaxLineLengthToParse < 256)
    ui.EditorMaxLineLengthToParse = 256;
  // A limit cannot be switched off, only set within reason.
  ui.OpenFromWebMaxPageSizeMB = std::clamp(ui.OpenFromWebMaxPageSizeMB, 1, kOpenFromWebMaxPageSizeMBMost);
  // For example, 0 MB becomes 1, 5 seconds become 10, and ten days (864000 seconds) become 604800.
  ui.OpenFromWebMaxTransferSeconds = std::clamp(ui.OpenFromWebMaxTransferSeconds, kOpenFromWebMaxTransferSecondsLeast,
                                                kOpenFromWebMaxTransferSecondsMost);
  UpdateInserters(0x01);

  // The first-run marks are set only after a load with no failed step, and the flag is then stored
  // as false so the next start does not repeat them.
  if (firstRun && p.ok) {
    MarkFirstRunAfterInstall();
    if (p.open(kProductKey))
      p.ok = p.s.WriteBool(u"FirstTimeAfterInstallEditorV120", false) && p.ok;
  }
  const bool ok = p.finish();
  // changes.end() is called in every case, before ok is looked at; a failure of either gives
  // false.
  return changes.end() && ok;
}

std::u16string InterfaceSettingPlace()
{
  // Text naming where the interface settings live, for messages: the ini file's "HCU_" section in
  // portable mode, else the key in the user hive file.
  if (prg && prg->isPortable)
    return u"the section \"HCU_" + std::u16string(kInterfaceKey) + u"\" of \"" + prg->iniFilePath.toU16String() + u"\"";
  const std::string file = vlm::reg::userHivePath();
  return u"the key \"" + std::u16string(kInterfaceKey) + u"\" of \"" + QString::fromStdString(file).toStdU16String() +
         u"\"";
}

bool SaveSettings()
{
  if (!prg || !prg->settingsStore || !prg->runState || !prg->interfaceSettings || !prg->editorConfig ||
      !prg->toolSettings)
    return false;
  // The settings and the file types are written as one change.
  vlm::StoreChangeSet changes;
  Pass p{*prg->settingsStore};
  p.s.Reset(false);
  p.s.SetRootKey(vlm::HKEY_CURRENT_USER);

  // Keys go in the same order as the load, and each is opened even when it is written to only in
  // part.
  for (const KeyValues& key : settingsTable(*prg)) {
    if (!p.open(key.key))
      continue;
    for (const Value& v : key.values)
      if (v.saved)
        p.write(v);
    if (key.key == kInterfaceKey)
      writeEditorFont(p, prg->editorConfig->editorFont);
  }
  // The pass result stays in p.ok. The file types are written after the keys are closed and
  // flushed, within the same change.
  p.finish();
  if (appHooks().writeFileTypesToRegistry)
    p.ok = appHooks().writeFileTypesToRegistry() && p.ok;
  return changes.end() && p.ok;
}

void DeleteStoredCredentials(QWidget* owner, int type, unsigned flags)
{
  // Types other than 1 and 2 leave the store untouched.
  if (!prg || !prg->settingsStore || (type != 1 && type != 2))
    return;
  ZRRegistryExW& s = *prg->settingsStore;
  s.Reset(false);
  s.SetRootKey(vlm::HKEY_CURRENT_USER);
  bool ok = true;
  // Type 1 removes the usernames and the passwords, type 2 the passwords only; each deletion is
  // tried even after one fails.
  if (type == 1)
    ok = s.DeleteKey(kUsernamesKey) && ok;
  ok = s.DeleteKey(kPasswordsKey) && ok;
  ok = s.CloseKeyAndFlush() && ok;
  // A dialog is shown only for type 1 with bit 0x1 of flags set.
  if (!(flags & 0x1) || type != 1)
    return;
  if (ok)
    ShowTaskDialog(owner, u"The username and password registry keys have been deleted successfully.",
                   u"Velmora: Success", 0x10040, u"Success!", nullptr);
  else
    ShowTaskDialog(owner, u"An error occurred deleting the username and password registry keys.",
                   u"Velmora: Error Occurred", 0x10010, u"Delete failed.", nullptr);
}
