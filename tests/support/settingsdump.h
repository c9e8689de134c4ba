// The settings a run left in the user's registry hive as golden text: every value under the
// product key, one "key | name | type value" line each, sorted, with the test's folders and the
// default editor font replaced by placeholders. Golden fixtures compare against it line by line.
#pragma once

#include "app/settings/prgconfigclass.h"
#include "platform/base/settings/registry.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace vlmtest {

inline constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";

inline void dumpKey(vlm::Registry& reg, const std::u16string& path, const std::u16string& rel, QStringList& out)
{
  if (!reg.OpenKeyReadOnly(u"\\" + path))
    return;
  for (const std::u16string& name : reg.GetValueNames()) {
    const vlm::DWORD type = reg.GetDataType(name);
    const QString value = type == vlm::REG_DWORD ? QString::number(static_cast<uint32_t>(reg.ReadInteger(name)), 16)
                                                 : QString::fromStdU16String(reg.ReadString(name));
    out << QString::fromStdU16String(rel) + " | " + QString::fromStdU16String(name) + " | " +
               (type == vlm::REG_DWORD ? "dword " : "text ") + value;
  }
  const auto subkeys = reg.GetKeyNames();
  for (const std::u16string& k : subkeys)
    dumpKey(reg, path + u"\\" + k, rel.empty() ? k : rel + u"\\" + k, out);
}

// Every value under the product key of the current user, one line each, sorted.
inline QString dumpProductKey(const QString& programFolder, const QString& dataFolder)
{
  vlm::Registry reg;
  QStringList lines;
  dumpKey(reg, kProductKey, u"", lines);
  lines.sort();
  QString text = lines.join('\n') + '\n';
  text.replace(dataFolder, "<data>").replace(programFolder, "<prog>");
  text.replace("EditorFontName | text " + defaultEditorFontName(), "EditorFontName | text <default font>");
  return text;
}

inline QString readGolden(const QString& file)
{
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every expected line is there and nothing else.
inline void expectGoldenLines(const QString& actualText, const QString& expectedText)
{
  const QStringList actual = actualText.split('\n', Qt::SkipEmptyParts);
  const QStringList expected = expectedText.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(expected.isEmpty());
  for (const QString& line : expected)
    EXPECT_TRUE(actual.contains(line)) << "missing: " << line.toStdString();
  for (const QString& line : actual)
    EXPECT_TRUE(expected.contains(line)) << "not expected: " << line.toStdString();
}

} // namespace vlmtest
