// A private world for the shell-integration tests: the application world's folders (registry
// hives, XDG folders), the product key pointing at the program folder, and a dump of the user's
// classes key.
#pragma once

#include "../appenv.h"

#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/registrystore.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <string>

class ShellWorld : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    makeRoot();
    setProductValue(u"InstallDirV120", programFolder());
    setProductValue(u"ValidatorEXE", u"velmora-lite");
    setProductValue(u"EditorEXE", u"velmora-lite");
  }

  static constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";

  void setProductValue(const std::u16string& name, const std::u16string& value)
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(kProductKey, true));
    ASSERT_TRUE(store.WriteString(name, value.c_str(), 0));
    store.CloseKeyAndFlush();
  }
  void deleteProductValue(const std::u16string& name)
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(kProductKey, false));
    store.DeleteValue(name);
    store.CloseKeyAndFlush();
  }

  // Every key below the root's "Software\Classes" with its default value, one line each, sorted
  // as stored: "key = value" (keys without a default value as "key").
  static std::u16string dumpClasses(vlm::HKEY root = vlm::HKEY_CURRENT_USER)
  {
    std::u16string out;
    dumpKey(root, vlm::reg::splitKeyPath(u"Software\\Classes"), u"", out);
    return out;
  }

  QString program() const { return path("prog") + "/velmora-lite"; }
  QString dataHome() const { return path("data"); }
  QString configHome() const { return path("config"); }

  static QByteArray readFile(const QString& file)
  {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  static void writeFile(const QString& file, const QByteArray& bytes)
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }

private:
  static void dumpKey(vlm::HKEY root, const vlm::reg::KeyPath& path, const std::u16string& name, std::u16string& out)
  {
    if (!name.empty()) {
      out += name;
      vlm::reg::Value value;
      if (vlm::reg::readValue(root, path, u"", value) == vlm::ERROR_SUCCESS)
        out += u" = " + value.text;
      out += u"\n";
    }
    for (const std::u16string& sub : vlm::reg::subKeyNames(root, path)) {
      vlm::reg::KeyPath child = path;
      child.push_back(sub);
      dumpKey(root, child, name.empty() ? sub : name + u"\\" + sub, out);
    }
  }
};
