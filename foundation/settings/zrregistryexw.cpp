// The settings store in its two modes: registry (with the default-user fallback) and ini file.
#include "foundation/settings/zrregistryexw.h"

#include "foundation/ui/errorboxhost.h"
#include "platform/base/settings/meminifile.h"
#include "platform/base/settings/registry.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"

#include <chrono>
#include <thread>

using vlm::HKEY_CURRENT_USER;
using vlm::HKEY_LOCAL_MACHINE;
using vlm::HKEY_USERS;

// Process-wide bits of kUpdateBoxShown, kCreateBoxShown and kReadBoxShown. Each kind of ini error
// box is shown at most once, until a successful writeIniFile clears them all to zero.
unsigned ZRRegistryExW::iniErrorBoxesShown = 0;

namespace {

// OpenIniFile builds the in-memory file up to this many times and pauses kIniCreatePause after
// each throw, so it waits at most about one second (5 × 200 ms) before the create box.
constexpr int kIniCreateAttempts = 5;
constexpr auto kIniCreatePause = std::chrono::milliseconds(200);

// The fallback's key for a path of the current user: the same path under HKEY_USERS\.DEFAULT.
std::u16string defaultUserPath(const std::u16string& path)
{
  // Keeps exactly one separator: "\Software\X" and "Software\X" both become
  // "\.DEFAULT\Software\X", and an empty path gives "\.DEFAULT\".
  return !path.empty() && path.front() == u'\\' ? u"\\.DEFAULT" + path : u"\\.DEFAULT\\" + path;
}

bool startsWith(std::u16string_view text, std::u16string_view prefix)
{
  // An empty prefix returns false rather than matching every text, which MakePortablePath relies
  // on when drivePrefix is "" on POSIX. A text shorter than the prefix fails because substr yields
  // the shorter text.
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

// Problems of the store files (a file that cannot be read, damage kept aside) are shown in the
// program's window, also when they are found before it exists.
void reportStoreProblem(const std::string& text, const std::string& caption)
{
  // Converts the UTF-8 text and caption to the UTF-16 that the error box takes.
  vlm::showErrorBoxNowOrLater(vlm::fromUtf8(text), vlm::fromUtf8(caption));
}

} // namespace

ZRRegistryExW::ZRRegistryExW(bool useDefaultUserFallback) : registry_(std::make_unique<vlm::Registry>())
{
  // Every construction installs the same reporter again, including the fallback store built by
  // SetDefaultUserFallback.
  vlm::setStoreProblemReporter(&reportStoreProblem);
  // The fallback store is built with false, so it never gets a fallback of its own.
  SetDefaultUserFallback(useDefaultUserFallback);
}

ZRRegistryExW::~ZRRegistryExW()
{
  // Inside an enclosing set this flush only defers a write through a callback that captures this,
  // which the next line cancels.
  CloseKeyAndFlush();
  // Changes held for an enclosing set cannot wait for it once the store is gone.
  vlm::cancelStoreCommit(this);
  // Writes and frees directly, without the deferral that FlushIniFile would choose inside an open
  // set.
  writeIniFile(true);
  vlm::cancelStoreCommit(this); // a failure just now is not retried by a store that is gone
  if (keySetOpen_) endKeySet();
}

void ZRRegistryExW::beginKeySet()
{
  // Nesting is flattened: a second open before CloseKeyAndFlush does not begin another store
  // change set.
  if (keySetOpen_) return;
  keySetOpen_ = true;
  vlm::beginStoreChangeSet();
}

bool ZRRegistryExW::endKeySet()
{
  // With no set open this returns true, so CloseKeyAndFlush without an earlier open reports
  // success.
  if (!keySetOpen_) return true;
  keySetOpen_ = false;
  return vlm::endStoreChangeSet();
}

vlm::HKEY ZRRegistryExW::RootKey() const { return registry_->RootKey(); }

void ZRRegistryExW::SetRootKey(vlm::HKEY root) { registry_->SetRootKey(root); }

void ZRRegistryExW::SetDefaultUserFallback(bool on)
{
  // The fallback counts as on only when both the flag and the store exist. Asking for the current
  // state does nothing, so an existing fallback store keeps its open key.
  const bool isOn = (flags_ & kFallbackEnabled) && defaultUserStore_;
  if (on == isOn) return;
  // Any earlier fallback store is destroyed first, so turning the fallback on gives a fresh store
  // with no key open.
  defaultUserStore_.reset();
  if (on) {
    defaultUserStore_ = std::make_unique<ZRRegistryExW>(false);
    // Under this root, OpenKey finds the default user's copy of a current-user path by prefixing
    // ".DEFAULT".
    defaultUserStore_->SetRootKey(HKEY_USERS);
    flags_ |= kFallbackEnabled;
  } else {
    flags_ &= ~kFallbackEnabled;
  }
}

void ZRRegistryExW::Reset(bool fallbackOn)
{
  // Pending changes are closed and flushed before the fallback store can be replaced.
  CloseKeyAndFlush();
  SetDefaultUserFallback(fallbackOn);
}

void ZRRegistryExW::showIniErrorBox(ErrorBox kind, const std::u16string& fileName)
{
  unsigned bit = 0;
  std::u16string opening, caption, kept;
  switch (kind) {
  case ErrorBox::update:
    bit = kUpdateBoxShown;
    opening = u"Cannot update ";
    caption = u"Error - Cannot Update INI File";
    // Only the update box says the changes are kept, because writeIniFile keeps them in memory and
    // registers a retry.
    kept = u" The changes are kept and writing them will be tried again.";
    break;
  case ErrorBox::create:
    bit = kCreateBoxShown;
    opening = u"Cannot create needed object for ";
    caption = u"Error - Cannot Create Object";
    break;
  case ErrorBox::read:
    bit = kReadBoxShown;
    opening = u"An exception occurred trying to read from ";
    caption = u"Error - Cannot Read from Object";
    break;
  }
  // For example, two failed updates in a row show one box; the bit stays set until a write
  // succeeds.
  if (iniErrorBoxesShown & bit) return;
  iniErrorBoxesShown |= bit;
  vlm::showErrorBox(opening + u"\"" + fileName + u"\"." + kept +
                        u"\n\nIs the drive and file still there? Is it read-only? Do you have access "
                        u"permissions to write to this file?\n\n"
                        u"Please save any work if needed, fix this problem, and then restart the program.",
                    caption);
}

bool ZRRegistryExW::OpenIniFile(bool on, const char16_t* fileName)
{
  if (!on) {
    // Leaving ini mode cancels any deferred commit of this store, then writes and frees the file,
    // so nothing is written after the switch.
    if (iniMode()) {
      vlm::cancelStoreCommit(this);
      writeIniFile(true);
      flags_ &= ~kIniMode;
    }
    // Turning ini mode off while already in registry mode succeeds and does nothing.
    return true;
  }
  if (!fileName || !*fileName) throw Exception(u"filename is NULL or empty");
  const std::u16string name(fileName); // fileName may be iniFileName_ itself
  // A pending deferred write is cancelled because it would act on the file being replaced. The old
  // file is then written and freed, so its pending changes are not lost.
  vlm::cancelStoreCommit(this);
  writeIniFile(true);
  iniFile_.reset();
  // The count belonged to the old file, which was written or dropped above.
  pendingIniChanges_ = 0;
  // The loop stops at the first success; for example, a file that fails twice is read on the third
  // try, after 400 ms of pauses.
  for (int attempt = 0; attempt < kIniCreateAttempts && !iniFile_; ++attempt) {
    try {
      iniFile_ = std::make_unique<vlm::MemIniFile>(name);
    } catch (const std::exception&) {
      std::this_thread::sleep_for(kIniCreatePause);
    }
  }
  if (!iniFile_) {
    showIniErrorBox(ErrorBox::create, name);
    // A failed open leaves ini mode, so later calls use the registry instead of a file that is not
    // loaded.
    flags_ &= ~kIniMode;
    return false;
  }
  // Skips setting the name when the caller passed iniFileName_'s own buffer, as OpenKeyIni and
  // DeleteKey do.
  if (iniFileName_.getBuffer() != fileName) iniFileName_.setString(name.c_str());
  flags_ |= kIniMode;
  // Unreadable lines are skipped (their values read as the defaults); say so once.
  if (!iniFile_->damage().empty()) showIniErrorBox(ErrorBox::read, name);
  return true;
}

bool ZRRegistryExW::FlushIniFile(bool free)
{
  if (!iniFile_) return true;
  // The write is deferred only when there is something to write and an enclosing set is open;
  // otherwise it runs now.
  if (pendingIniChanges_ > 0 && vlm::storeChangeSetOpen()) {
    // Written when the enclosing set ends; the in-memory file stays, so this store goes on reading
    // its own changes until then.
    // A key opened again meanwhile keeps its in-memory file.
    vlm::deferStoreCommit(this, [this] { return writeIniFile(section_ == u"Section_Error"); });
    // Returns true although nothing is written yet; a failure then shows up when the set commits.
    return true;
  }
  return writeIniFile(free);
}

bool ZRRegistryExW::writeIniFile(bool free)
{
  if (!iniFile_) return true;
  bool ok = true;
  // With no pending changes nothing is written, but free still releases the file below.
  if (pendingIniChanges_ > 0) {
    try {
      iniFile_->UpdateFile();
      pendingIniChanges_ = 0;
      // A success clears every error box bit, so a later failure shows its box again.
      iniErrorBoxesShown = 0;
      // Drops a retry that an earlier failed write registered, since the file now holds every
      // change.
      vlm::forgetUnsavedStoreCommit(this);
    } catch (const std::exception& error) {
      // The pending changes stay in the in-memory file for the next flush, and for the last try
      // at the program's end.
      // The last writes of the run say nothing of "kept": the end reports what is not saved.
      if (!vlm::storeWritesAreLast())
        showIniErrorBox(ErrorBox::update, iniFile_->FileName());
      // The retry writes without freeing, so the in-memory file stays for reads.
      vlm::keepUnsavedStoreCommit(this, [this] { return writeIniFile(false); }, error.what());
      ok = false;
    }
  }
  // A failed write never frees the file, so the pending changes survive until the retry.
  if (free && ok) iniFile_.reset();
  return ok;
}

bool ZRRegistryExW::CloseKeyAndFlush()
{
  // The key is closed first, then the set ends, then the file is flushed. The flush runs even when
  // ending the set failed, and true needs both to succeed.
  CloseKey();
  const bool setWritten = endKeySet();
  return FlushIniFile(true) && setWritten;
}

bool ZRRegistryExW::useFallback() const
{
  // kFallbackForOpenKey is cleared at the start of each registry open and set again only for a
  // current-user root with the fallback on.
  return (flags_ & kFallbackForOpenKey) && defaultUserStore_;
}

bool ZRRegistryExW::OpenKey(const std::u16string& path, bool canCreate)
{
  // Every open joins the change set, in both modes.
  beginKeySet();
  if (iniMode()) return OpenKeyIni(path, canCreate);
  flags_ &= ~kFallbackForOpenKey;
  registry_->SetAccess(vlm::KEY_ALL_ACCESS);
  bool ok = false;
  try {
    // A throw counts as failure. The default-user key below is opened whatever this result is.
    ok = registry_->OpenKey(path, canCreate);
  } catch (const std::exception&) {
    ok = false;
  }
  // The default-user key is opened read-only alongside this one. Its failure is swallowed, so ok
  // reflects only the current key.
  if ((flags_ & kFallbackEnabled) && defaultUserStore_ && RootKey() == HKEY_CURRENT_USER) {
    flags_ |= kFallbackForOpenKey;
    try {
      // The fallback's previous key is closed first, so a stale key never answers for this path.
      defaultUserStore_->CloseKey();
      defaultUserStore_->registry_->OpenKeyReadOnly(defaultUserPath(path));
    } catch (const std::exception&) {
    }
  }
  return ok;
}

namespace {

std::u16string sectionFor(vlm::HKEY root, const std::u16string& path)
{
  // For example, HKEY_LOCAL_MACHINE with "Software\X" gives the section "HLM_Software\X". Any
  // other root, such as HKEY_USERS, throws.
  if (root == HKEY_LOCAL_MACHINE) return u"HLM_" + path;
  if (root == HKEY_CURRENT_USER) return u"HCU_" + path;
  throw Exception(u"ZRRegistryExW::OpenKeyIni(): bad RootKey");
}

} // namespace

bool ZRRegistryExW::OpenKeyIni(const std::u16string& path, bool)
{
  // The file is read again on the first open after a flush freed it, using the stored name.
  // canCreate is ignored.
  if (!iniFile_ && !OpenIniFile(true, iniFileName_.getBuffer())) return false;
  section_ = sectionFor(RootKey(), path);
  return true;
}

bool ZRRegistryExW::OpenKeyReadOnly(const std::u16string& path)
{
  beginKeySet();
  if (iniMode()) return OpenKeyIni(path, false);
  flags_ &= ~kFallbackForOpenKey;
  try {
    // When the default-user key opens, the call reports success even if the current-user key is
    // missing; reads then go to the fallback through useFallback.
    if ((flags_ & kFallbackEnabled) && defaultUserStore_ && RootKey() == HKEY_CURRENT_USER) {
      flags_ |= kFallbackForOpenKey;
      if (defaultUserStore_->registry_->OpenKeyReadOnly(defaultUserPath(path))) {
        registry_->OpenKeyReadOnly(path);
        return true;
      }
    }
    // Without a default-user key, the result is that of the current key alone.
    return registry_->OpenKeyReadOnly(path);
  } catch (const std::exception&) {
    return false;
  }
}

bool ZRRegistryExW::CloseKey()
{
  // "Section_Error" marks that no key is open. The deferred write in FlushIniFile tests for it to
  // decide whether to free the file.
  if (iniMode()) section_ = u"Section_Error";
  else registry_->CloseKey();
  // The fallback is closed in both modes.
  if (defaultUserStore_) defaultUserStore_->CloseKey();
  return true;
}

bool ZRRegistryExW::KeyExists(const std::u16string& path)
{
  // In ini mode every path reports missing; sections are not looked up.
  if (iniMode()) return false;
  try {
    return registry_->KeyExists(path);
  } catch (const std::exception&) {
    return false;
  }
}

bool ZRRegistryExW::DeleteKey(const std::u16string& path)
{
  beginKeySet();
  if (!iniMode()) {
    try {
      registry_->DeleteKey(path);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  // Loads the file if a flush freed it. Deleting a key erases its whole section, such as "HCU_"
  // plus the path, and counts one change.
  if (!iniFile_ && !OpenIniFile(true, iniFileName_.getBuffer())) return false;
  const std::u16string name = sectionFor(RootKey(), path);
  try {
    iniFile_->EraseSection(name);
    ++pendingIniChanges_;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ZRRegistryExW::DeleteKeyIfEmpty(const std::u16string& path)
{
  // The current key is closed first, because the test needs the key at path open.
  CloseKey();
  // A key that cannot be opened is left alone.
  if (!OpenKey(path, false)) return;
  std::vector<std::u16string> names;
  if (iniMode()) {
    vlm::MemIniFile& ini = requireIni(u"2011061705: ini is NULL");
    try {
      names = ini.ReadSection(section_);
    } catch (const std::exception&) {
      showIniErrorBox(ErrorBox::read, ini.FileName());
      names.clear();
    }
  } else {
    try {
      names = registry_->GetValueNames();
    } catch (const std::exception&) {
      names.clear();
    }
  }
  // A key whose only value is the default value is kept when that value is really there; it is
  // asked while the key is still open.
  const bool onlyDefault = names.size() == 1 && names[0].empty();
  const bool defaultThere = onlyDefault && ValueExists(u"");
  CloseKey();
  // Deletes when no names were found, or when the only name is the default value and ValueExists
  // says it is absent. For example, {""} without a default is deleted and {"A"} is kept. A failed
  // read also empties names.
  if (!names.empty() && !(onlyDefault && !defaultThere)) return;
  if (DeleteKey(path) && iniMode()) ++pendingIniChanges_;
}

vlm::MemIniFile& ZRRegistryExW::requireIni(const char16_t* message)
{
  // Throws the caller's message when ini mode is on but no file is loaded, for example after a
  // flush freed it and before the next open.
  if (!iniFile_) throw Exception(message);
  return *iniFile_;
}

bool ZRRegistryExW::ValueExists(const std::u16string& name)
{
  if (!iniMode()) {
    try {
      return registry_->ValueExists(name);
    } catch (const std::exception&) {
      return false;
    }
  }
  vlm::MemIniFile& ini = requireIni(u"2011061300: ini is NULL");
  try {
    return ini.ValueExists(section_, name);
  } catch (const std::exception&) {
    showIniErrorBox(ErrorBox::read, ini.FileName());
    return false;
  }
}

bool ZRRegistryExW::DeleteValue(const std::u16string& name)
{
  if (!iniMode()) {
    try {
      registry_->DeleteValue(name);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  // Ini mode changes the section too, so a removed value does not come back after a restart.
  if (!iniFile_) return false;
  try {
    // Only an actual removal counts as a change; deleting a missing value still returns true.
    if (iniFile_->DeleteKey(section_, name)) ++pendingIniChanges_;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ZRRegistryExW::RenameValue(const std::u16string& oldName, const std::u16string& newName)
{
  try {
    // Failures in either mode are swallowed, and the caller gets no result.
    if (!iniMode()) registry_->RenameValue(oldName, newName);
    else if (iniFile_ && iniFile_->RenameKey(section_, oldName, newName)) ++pendingIniChanges_;
  } catch (const std::exception&) {
  }
}

// Registry-mode read: the current key first, then (for a current-user key) the default user's;
// unreadable values leave the caller's value. Then the write-back rule decides on a write.
template <class T, class ReadFn, class WriteFn>
bool ZRRegistryExW::readRegistryValue(const std::u16string& name, T& value, bool writeBack, ReadFn read,
                                      WriteFn write)
{
  // A value present in the current key counts as read even if reading it throws. The caller's
  // value then stays and is never written back.
  if (registry_->ValueExists(name)) {
    try {
      read(*registry_, value);
    } catch (const std::exception&) {
    }
    return true;
  }
  // The default user's value is used only when the current key lacks it. It is then written back
  // into the current key, so later reads no longer need the fallback.
  if (useFallback() && defaultUserStore_->registry_->ValueExists(name)) {
    try {
      read(*defaultUserStore_->registry_, value);
    } catch (const std::exception&) {
    }
  }
  // Without writeBack, a value missing from both keys returns true and leaves the caller's
  // default.
  if (!writeBack) return true;
  try {
    // Stores either the fallback's value or the caller's default.
    write(*registry_, value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// A REG_SZ value is parsed as an integer; a text that is no number raises and leaves the value.
int readRegistryInteger(vlm::Registry& r, const std::u16string& name)
{
  // Non-string data goes to ReadInteger; a REG_SZ such as "42" parses to 42.
  if (r.GetDataType(name) != vlm::REG_SZ) return r.ReadInteger(name);
  int v = 0;
  // readRegistryValue catches this throw, so the caller's value stays.
  if (!vlm::parseIniInteger(r.ReadString(name), v)) throw vlm::RegistryError("not an integer");
  return v;
}

} // namespace

bool ZRRegistryExW::ReadBool(const std::u16string& name, bool& value)
{
  // Bools always write back a missing value, in both modes; there is no flags parameter.
  if (!iniMode())
    return readRegistryValue(
        name, value, true, [&](vlm::Registry& r, bool& v) { v = readRegistryInteger(r, name) != 0; },
        [&](vlm::Registry& r, bool v) { r.WriteBool(name, v); });
  vlm::MemIniFile& ini = requireIni(u"2011061706: ini is NULL");
  try {
    if (ini.ValueExists(section_, name)) {
      value = ini.ReadBool(section_, name, value);
      return true;
    }
  } catch (const std::exception&) {
    showIniErrorBox(ErrorBox::read, ini.FileName());
    return false;
  }
  // A missing bool is written with the caller's value, which counts one pending change.
  return WriteBool(name, value);
}

bool ZRRegistryExW::readIntegerImpl(const std::u16string& name, int& value, unsigned flags,
                                    const char16_t* nullMessage)
{
  const bool writeBack = (flags & kWriteBackMissing) != 0;
  if (!iniMode())
    return readRegistryValue(
        name, value, writeBack, [&](vlm::Registry& r, int& v) { v = readRegistryInteger(r, name); },
        [&](vlm::Registry& r, int v) { r.WriteInteger(name, v); });
  vlm::MemIniFile& ini = requireIni(nullMessage);
  try {
    if (ini.ValueExists(section_, name)) {
      value = ini.ReadInteger(section_, name, 0);
      return true;
    }
  } catch (const std::exception&) {
    showIniErrorBox(ErrorBox::read, ini.FileName());
    return false;
  }
  // A missing ini value is written back only with kWriteBackMissing; otherwise the value stays and
  // the result is true.
  return writeBack ? WriteInteger(name, value) : true;
}

bool ZRRegistryExW::ReadInteger(const std::u16string& name, int& value, unsigned flags)
{
  return readIntegerImpl(name, value, flags, u"2011061709: ini is NULL");
}

bool ZRRegistryExW::ReadInteger(const std::u16string& name, unsigned& value, unsigned flags)
{
  // Passes through int both ways with modulo 2^32 conversion, so 4294967295 travels as -1 and
  // comes back unchanged.
  int v = static_cast<int>(value);
  const bool result = readIntegerImpl(name, v, flags, u"2011061710: ini is NULL");
  value = static_cast<unsigned>(v);
  return result;
}

// Shared by the string reads: text holds the default on entry. In ini mode found tells whether
// the value was there (the caller then does its own write-back of a missing one).
bool ZRRegistryExW::readStringImpl(const std::u16string& name, std::u16string& text, unsigned flags,
                                   const char16_t* nullMessage, bool& found)
{
  found = true;
  if (!iniMode()) {
    // Works on a copy, so text changes only after the whole read.
    std::u16string value = text;
    // The write-back rule depends on the text after a fallback read, so it is decided inside.
    const bool result = readRegistryValue(
        name, value, true,
        [&](vlm::Registry& r, std::u16string& v) { v = r.ReadString(name); },
        [&](vlm::Registry& r, const std::u16string& v) {
          // For example, kWriteBackMissing with kWriteBackOnlyNonEmpty and an empty default or
          // fallback text writes nothing.
          if ((flags & kWriteBackMissing) && (!(flags & kWriteBackOnlyNonEmpty) || !v.empty()))
            r.WriteString(name, v);
        });
    // In registry mode found stays true even for a missing value, because the write-back was
    // already decided inside.
    text = std::move(value);
    return result;
  }
  vlm::MemIniFile& ini = requireIni(nullMessage);
  try {
    if (ini.ValueExists(section_, name)) {
      text = ini.ReadString(section_, name, u"");
      return true;
    }
  } catch (const std::exception&) {
    showIniErrorBox(ErrorBox::read, ini.FileName());
    return false;
  }
  // Only ini mode reports a missing value through found; text keeps its default.
  found = false;
  return true;
}

bool ZRRegistryExW::ReadString(const std::u16string& name, StrStoreW& text, unsigned flags)
{
  std::u16string value = text.toU16String();
  bool found = true;
  bool result = readStringImpl(name, value, flags, u"2011061712: ini is NULL", found);
  // Registry text is stored as read; portable paths are expanded only in ini mode.
  if (!iniMode()) {
    text.setString(value.c_str());
    return result;
  }
  if (!result) return false;
  if (found) {
    text.setString(value.c_str());
    // Turns the "**:\" or "*:" prefixes that MakePortablePath stored back into this run's folder
    // or drive.
    if (flags & kPortablePath) ExpandPortablePath(text);
    return true;
  }
  // The default is written back through WriteString, which applies kPortablePath when that flag is
  // set.
  if ((flags & kWriteBackMissing) && (!(flags & kWriteBackOnlyNonEmpty) || !text.isEmpty()))
    return WriteString(name, text, flags);
  return true;
}

bool ZRRegistryExW::ReadStringToBuffer(const std::u16string& name, char16_t* buffer, unsigned capacity,
                                       unsigned flags)
{
  // The buffer's current contents are the default, so it must be NUL-terminated.
  if (!buffer || capacity == 0) return false;
  std::u16string value(buffer);
  bool found = true;
  const bool result = readStringImpl(name, value, flags, u"2011061711: ini is NULL", found);
  auto copyBack = [&](std::u16string_view v) {
    // For example, capacity 5 and "abcdefg" copy "abcd" and then a NUL.
    const size_t n = std::min<size_t>(v.size(), capacity - 1);
    v.copy(buffer, n);
    buffer[n] = 0;
  };
  if (!iniMode()) {
    copyBack(value);
    return result;
  }
  if (!result) return false;
  if (found) {
    StrStoreW expanded(value);
    if (flags & kPortablePath) ExpandPortablePath(expanded);
    copyBack(expanded.view());
    return true;
  }
  // The test is on the default, which a missing value leaves unchanged.
  if ((flags & kWriteBackMissing) && (!(flags & kWriteBackOnlyNonEmpty) || !value.empty()))
    return WriteString(name, value.c_str(), flags);
  return true;
}

bool ZRRegistryExW::WriteBool(const std::u16string& name, bool value)
{
  if (!iniMode()) {
    try {
      registry_->WriteBool(name, value);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  vlm::MemIniFile& ini = requireIni(u"ZRRegistryExW::WriteBool(): ini is NULL");
  try {
    ini.WriteBool(section_, name, value);
    // Each successful ini write counts one change, which the next flush writes.
    ++pendingIniChanges_;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ZRRegistryExW::WriteInteger(const std::u16string& name, int value)
{
  if (!iniMode()) {
    try {
      registry_->WriteInteger(name, value);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  vlm::MemIniFile& ini = requireIni(u"2011061716: ini is NULL");
  try {
    ini.WriteInteger(section_, name, value);
    ++pendingIniChanges_;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ZRRegistryExW::iniWriteText(const std::u16string& name, std::u16string_view text, unsigned flags,
                                 const char16_t* nullMessage)
{
  if (!iniMode()) {
    try {
      // Registry mode ignores flags, so paths are stored as given.
      registry_->WriteString(name, std::u16string(text));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  vlm::MemIniFile& ini = requireIni(nullMessage);
  std::u16string stored(text);
  // For example, with programFolderPrefix "/opt/app/", the text "/opt/app/data/x" is stored as
  // "**:\data/x".
  if (flags & kPortablePath) {
    StrStoreW portable;
    // Flag 0 clears portable before the result is built.
    MakePortablePath(portable, stored.c_str(), 0);
    stored = portable.toU16String();
  }
  try {
    ini.WriteString(section_, name, stored);
    ++pendingIniChanges_;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ZRRegistryExW::WriteString(const std::u16string& name, const StrStoreW& text, unsigned flags)
{
  return iniWriteText(name, text.view(), flags, u"2011061718: ini is NULL");
}

bool ZRRegistryExW::WriteString(const std::u16string& name, const char16_t* text, unsigned flags)
{
  return iniWriteText(name, text ? std::u16string_view(text) : std::u16string_view(), flags,
                      u"2011061720: ini is NULL");
}

bool ZRRegistryExW::WriteUnicodeString(const std::u16string& name, const std::u16string& text, unsigned flags)
{
  return iniWriteText(name, text, flags, u"2011061717: ini is NULL");
}

bool ZRRegistryExW::ExpandPortablePath(StrStoreW& text)
{
  // Outside ini mode the text is left unchanged.
  if (!iniMode()) return false;
  const std::u16string_view t = text.view();
  StrStoreW out;
  if (t.starts_with(u"**:\\")) {
    out.append(programFolderPrefix);
    // For example, with programFolderPrefix "/opt/app/", "**:\data/x" becomes "/opt/app/data/x"; a
    // bare "**:\" becomes the folder with its trailing "/".
    out.append(t.substr(4));
  } else if (t.starts_with(u"*:")) {
    out.append(drivePrefix);
    // The two marker units are replaced by drivePrefix, and the rest is kept as it is.
    out.append(t.substr(2));
  } else {
    return false;
  }
  text.setString(out);
  return true;
}

StrStoreW& ZRRegistryExW::MakePortablePath(StrStoreW& out, const char16_t* in, unsigned flags)
{
  const std::u16string source(in ? in : u""); // in may lie inside out
  // Without flag 0x1 out is cleared; this is harmless when in pointed into out, because source was
  // copied above.
  if (!(flags & 0x1)) out.setString(u"");
  const std::u16string_view s = source;
  // Path identity is case-sensitive here; an empty prefix (no drive on POSIX) never matches.
  // The program folder itself, written without its final '/', is the folder too: stored
  // absolute, it would name the old place once the folder moved.
  const std::u16string_view folder = programFolderPrefix.view();
  // With folder "/opt/app/", s "/opt/app" counts as the folder. A one-unit prefix such as "/" is
  // excluded by the size test.
  const bool isFolder = folder.size() > 1 && folder.back() == u'/' && s == folder.substr(0, folder.size() - 1);
  if (iniMode() && (startsWith(s, programFolderPrefix.view()) || isFolder)) {
    out.append(u"**:\\");
    // The folder itself is stored as just "**:\", which ExpandPortablePath turns back into the
    // folder.
    if (!isFolder)
      out.append(s.substr(programFolderPrefix.getLength()));
  } else if (iniMode() && startsWith(s, drivePrefix.view())) {
    out.append(u"*:");
    out.append(s.substr(drivePrefix.getLength()));
  } else {
    // Outside ini mode, or for any other path, the text is copied unchanged.
    out.append(s);
  }
  return out;
}
