// ZRRegistryExW: the one road by which the program reads and writes its settings. Callers open a
// key by path, read and write named values and close the key; the store carries this out in the
// registry or, in portable mode, in one ini file where every key is a section named by its root
// ("HCU_" or "HLM_") and its path. Callers write the same code for both modes.
//
// Ini mode works in batches: the file is read by the first OpenKey after CloseKeyAndFlush, changed
// in memory, and written whole (atomically, mode 0600, merged under the file's lock with what other
// processes wrote) by CloseKeyAndFlush when anything changed. In both modes the changes made while
// a key is open, until CloseKeyAndFlush, are one change set (platform storechangeset.h); inside an
// enclosing set (a settings load or save, the shut-down) they are written when that set ends.
// Passwords must never be given to a store; keep them in memory for the run only.
#pragma once

#include <memory>
#include <string>

#include "foundation/strstorew.h"
#include "platform/base/settings/registrytypes.h"

namespace vlm {
class Registry;
class MemIniFile;
} // namespace vlm

class ZRRegistryExW {
public:
  // Flags of the store.
  static constexpr unsigned kFallbackEnabled = 0x1;
  static constexpr unsigned kFallbackForOpenKey = 0x2;
  static constexpr unsigned kIniMode = 0x4;

  // Read flags: 0x1 write a missing value back; 0x2 (with 0x1, strings) only when not empty;
  // 0x4 (strings) the value is a path kept portable in ini mode.
  static constexpr unsigned kWriteBackMissing = 0x1;
  static constexpr unsigned kWriteBackOnlyNonEmpty = 0x2;
  static constexpr unsigned kPortablePath = 0x4;

  // Bits of iniErrorBoxesShown.
  static constexpr unsigned kUpdateBoxShown = 0x1;
  static constexpr unsigned kCreateBoxShown = 0x2;
  static constexpr unsigned kReadBoxShown = 0x4;

  explicit ZRRegistryExW(bool useDefaultUserFallback);
  ~ZRRegistryExW();
  ZRRegistryExW(const ZRRegistryExW&) = delete;
  ZRRegistryExW& operator=(const ZRRegistryExW&) = delete;

  // The program's drive ("" on POSIX, where there are none) and folder with its trailing "/".
  // Set by the creator; used for portable paths in ini mode.
  StrStoreW drivePrefix;
  StrStoreW programFolderPrefix;

  // The registry object; its root (HKEY_CURRENT_USER by default, or HKEY_LOCAL_MACHINE) is the
  // store's root in both modes and is set by the caller before opening a key.
  vlm::Registry& registry() { return *registry_; }
  vlm::HKEY RootKey() const;
  void SetRootKey(vlm::HKEY root);

  void SetDefaultUserFallback(bool on);
  void Reset(bool fallbackOn);
  // on: enters ini mode with fileName (raises "filename is NULL or empty" for none), trying 5
  // times 200 ms apart to read it; false (and the create-failure box) when all fail. off: leaves
  // ini mode after a flush.
  bool OpenIniFile(bool on, const char16_t* fileName);
  bool OpenIniFile(bool on, const StrStoreW& fileName) { return OpenIniFile(on, fileName.getBuffer()); }
  // Writes the ini file when changes are pending; with free the in-memory file is then released,
  // unless the write failed: the changes are then kept for the next flush.
  bool FlushIniFile(bool free);
  bool CloseKeyAndFlush();

  bool OpenKey(const std::u16string& path, bool canCreate);
  bool OpenKeyIni(const std::u16string& path, bool canCreate);
  bool OpenKeyReadOnly(const std::u16string& path);
  bool CloseKey();
  bool KeyExists(const std::u16string& path);
  bool DeleteKey(const std::u16string& path);
  void DeleteKeyIfEmpty(const std::u16string& path);

  bool ValueExists(const std::u16string& name);
  bool DeleteValue(const std::u16string& name);
  void RenameValue(const std::u16string& oldName, const std::u16string& newName);

  // Reads leave the caller's value (the default) in place when nothing usable is stored.
  bool ReadBool(const std::u16string& name, bool& value);
  bool ReadInteger(const std::u16string& name, int& value, unsigned flags);
  bool ReadInteger(const std::u16string& name, unsigned& value, unsigned flags);
  bool ReadString(const std::u16string& name, StrStoreW& text, unsigned flags);
  // buffer holds capacity units: at most capacity - 1 are copied, then a NUL.
  bool ReadStringToBuffer(const std::u16string& name, char16_t* buffer, unsigned capacity, unsigned flags);

  bool WriteBool(const std::u16string& name, bool value);
  bool WriteInteger(const std::u16string& name, int value);
  bool WriteString(const std::u16string& name, const StrStoreW& text, unsigned flags);
  bool WriteString(const std::u16string& name, const char16_t* text, unsigned flags);
  bool WriteUnicodeString(const std::u16string& name, const std::u16string& text, unsigned flags);

  // Ini mode only: "**:\" at the start becomes programFolderPrefix, else "*:" drivePrefix.
  bool ExpandPortablePath(StrStoreW& text);
  // flags 0x1 appends to out. Ini mode: a path in the program folder, or the folder itself, gets
  // "**:\" for the folder, one on the program's drive (never on POSIX) "*:" for the drive.
  StrStoreW& MakePortablePath(StrStoreW& out, const char16_t* in, unsigned flags);

  unsigned flags() const { return flags_; }
  const std::u16string& section() const { return section_; }
  unsigned pendingIniChanges() const { return pendingIniChanges_; }
  const StrStoreW& iniFileName() const { return iniFileName_; }
  bool hasIniFile() const { return iniFile_ != nullptr; }

  // Which ini error boxes have been shown (process-wide); cleared by the next successful write.
  static unsigned iniErrorBoxesShown;

private:
  enum class ErrorBox { update, create, read };
  void beginKeySet();
  bool endKeySet();
  bool writeIniFile(bool free);
  void showIniErrorBox(ErrorBox kind, const std::u16string& fileName);
  bool iniMode() const { return (flags_ & kIniMode) != 0; }
  vlm::MemIniFile& requireIni(const char16_t* message);
  bool useFallback() const;
  template <class T, class ReadFn, class WriteFn>
  bool readRegistryValue(const std::u16string& name, T& value, bool writeBack, ReadFn read, WriteFn write);
  bool iniWriteText(const std::u16string& name, std::u16string_view text, unsigned flags, const char16_t* nullMessage);
  bool readIntegerImpl(const std::u16string& name, int& value, unsigned flags, const char16_t* nullMessage);
  bool readStringImpl(const std::u16string& name, std::u16string& text, unsigned flags, const char16_t* nullMessage,
                      bool& found);

  std::unique_ptr<vlm::Registry> registry_;
  std::unique_ptr<ZRRegistryExW> defaultUserStore_;
  unsigned flags_ = 0;
  std::unique_ptr<vlm::MemIniFile> iniFile_;
  std::u16string section_;
  StrStoreW iniFileName_;
  unsigned pendingIniChanges_ = 0;
  bool keySetOpen_ = false;
};
