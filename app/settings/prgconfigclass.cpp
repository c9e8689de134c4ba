// Editor settings: defaults, copy and the editor font.
#include "app/settings/prgconfigclass.h"

#include <QFontDatabase>
#include <QGuiApplication>

QString defaultEditorFontName()
{
  // The font database is asked only when a GUI application object exists; otherwise the fallback
  // name is returned.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
      QFontDatabase::families().contains(QStringLiteral("Consolas")))
    return QStringLiteral("Consolas");
  return QStringLiteral("Courier New");
}

int fontStyleOf(const QFont& font)
{
  return (font.bold() ? 0x1 : 0) | (font.italic() ? 0x2 : 0) | (font.underline() ? 0x4 : 0) |
         (font.strikeOut() ? 0x8 : 0);
}

// This is the inverse of fontStyleOf: each of the four bits sets or clears its attribute, and
// higher bits are ignored.
void applyFontStyle(QFont& font, int style)
{
  font.setBold(style & 0x1);
  font.setItalic(style & 0x2);
  font.setUnderline(style & 0x4);
  font.setStrikeOut(style & 0x8);
}

prgconfigclass::prgconfigclass() : editorFont(defaultEditorFontName(), 10) {}

void prgconfigclass::copyFrom(const prgconfigclass& other)
{
  // Assigns every member at once; the test skips assigning an object to itself.
  if (&other != this)
    *this = other;
}
