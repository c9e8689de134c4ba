// The spell checker's configuration in the settings store.
#include "validation/spelling/spellconfiguration.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/settings/zrregistryexw.h"
#include "foundation/strstorew.h"
#include "platform/base/nativepath.h"
#include "platform/base/spell/spellchecker.h"

// The key ends in the login name of the account the process runs as, read from the password
// database, with the USER variable as the fallback; when neither gives a name the key ends in
// "default".
std::u16string SpellConfigurationKey()
{
  std::string user;
  if (const passwd *pw = getpwuid(getuid()))
    user = pw->pw_name;
  if (user.empty())
    if (const char *name = std::getenv("USER"))
      user = name;
  // A user name never makes a path of its own in the key.
  for (char &c : user)
    if (c == '\\' || c == '/')
      c = '_';
  return u"Software\\Corvanel\\Velmora Lite v6\\DictionaryV10\\" + vlm::pathFromNative(user.empty() ? "default" : user);
}

void LoadSpellConfiguration(ZRRegistryExW &store, vlm::SpellChecker &checker)
{
  store.CloseKey();
  // The key is opened with false here and with true in the save, so loading never creates it; a
  // key that can't be opened leaves the checker as it was.
  if (!store.OpenKey(SpellConfigurationKey(), false))
    return;
  // Each read is seeded with the checker's current value, and the dictionary name passes through
  // the native-path conversion in both directions.
  unsigned options = checker.options;
  store.ReadInteger(u"Options", options, 0);
  checker.options = options;
  StrStoreW name;
  name.setString(vlm::pathFromNative(checker.dictionaryName).c_str());
  store.ReadString(u"Dictionary", name, 0);
  checker.dictionaryName = vlm::nativePath(name.toU16String());
  store.CloseKeyAndFlush();
}

bool SaveSpellConfiguration(ZRRegistryExW &store, const vlm::SpellChecker &checker)
{
  store.CloseKey();
  if (!store.OpenKey(SpellConfigurationKey(), true))
    return false;
  // All three calls run even after one fails, because each write comes before the "&& ok"; the
  // answer is false when any write or the flush failed.
  bool ok = store.WriteInteger(u"Options", static_cast<int>(checker.options));
  ok = store.WriteString(u"Dictionary", vlm::pathFromNative(checker.dictionaryName).c_str(), 0) && ok;
  return store.CloseKeyAndFlush() && ok;
}
