// Printer settings text.
#include "app/core/printersettings.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace {

QString line(const char* name, const QString& value) { return QString::fromLatin1(name) + u'=' + value + u'\n'; }

// The shortest text that reads back as the same number.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// A value stays on its line: a backslash, CR and LF are written as "\\", "\r" and "\n".
QString escaped(const std::u16string& s)
{
  QString out;
  for (char16_t c : s) {
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else
      out += QChar(c);
  }
  return out;
}

// The reverse of escaped; a backslash before any other character stands for itself.
std::u16string unescaped(const QString& value)
{
  std::u16string out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    const char16_t next = i + 1 < value.size() ? value[i + 1].unicode() : 0;
    if (c == u'\\' && (next == u'\\' || next == u'r' || next == u'n')) {
      out += next == u'r' ? u'\r' : next == u'n' ? u'\n' : u'\\';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace

std::u16string PrinterSettings::toText() const
{
  QString t;
  t += line("Units", QString::number(units));
  t += line("MarginLeft", number(marginLeft));
  t += line("MarginTop", number(marginTop));
  t += line("MarginRight", number(marginRight));
  t += line("MarginBottom", number(marginBottom));
  t += line("Orientation", QString::number(orientation));
  t += line("PrinterName", escaped(printerName));
  t += line("PaperName", escaped(paperName));
  t += line("Header", escaped(headerTemplate));
  t += line("Footer", escaped(footerTemplate));
  return t.toStdU16String();
}

bool PrinterSettings::fromText(std::u16string_view text, PrinterSettings& out)
{
  PrinterSettings p;
  // Split by hand: a regular expression refuses text holding a lone surrogate, which a printer
  // or paper name may carry.
  QStringList lines = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r'))
      l.chop(1);
  lines.removeAll(QString());
  for (const QString& l : lines) {
    const qsizetype eq = l.indexOf(u'=');
    if (eq <= 0)
      return false;
    const QString name = l.left(eq), value = l.mid(eq + 1);
    bool ok = true;
    if (name == u"Units") {
      p.units = value.toInt(&ok);
      ok = ok && (p.units == 0 || p.units == 1);
    } else if (name == u"Orientation") {
      p.orientation = value.toInt(&ok);
      ok = ok && (p.orientation == 0 || p.orientation == 1);
    } else if (name.startsWith(u"Margin")) {
      const double v = value.toDouble(&ok);
      ok = ok && v >= 0 && v < 1000;
      if (name == u"MarginLeft") p.marginLeft = v;
      else if (name == u"MarginTop") p.marginTop = v;
      else if (name == u"MarginRight") p.marginRight = v;
      else if (name == u"MarginBottom") p.marginBottom = v;
      else ok = false;
    } else if (name == u"PrinterName") {
      p.printerName = unescaped(value);
    } else if (name == u"PaperName") {
      p.paperName = unescaped(value);
    } else if (name == u"Header") {
      p.headerTemplate = unescaped(value);
    } else if (name == u"Footer") {
      p.footerTemplate = unescaped(value);
    } else {
      ok = false;
    }
    if (!ok)
      return false;
  }
  out = p;
  return true;
}
