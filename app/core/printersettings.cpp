// Printer settings text.
#include "app/core/printersettings.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

QString line(const char* name, const QString& value) { return QString::fromLatin1(name) + u'=' + value + u'\n'; }

// Templates are single lines: a line break would end the value.
QString oneLine(const std::u16string& s)
{
  QString q = QString::fromStdU16String(s);
  q.replace(u'\r', u' ').replace(u'\n', u' ');
  return q;
}

} // namespace

std::u16string PrinterSettings::toText() const
{
  QString t;
  t += line("Units", QString::number(units));
  t += line("MarginLeft", QString::number(marginLeft));
  t += line("MarginTop", QString::number(marginTop));
  t += line("MarginRight", QString::number(marginRight));
  t += line("MarginBottom", QString::number(marginBottom));
  t += line("Orientation", QString::number(orientation));
  t += line("PrinterName", oneLine(printerName));
  t += line("PaperName", oneLine(paperName));
  t += line("Header", oneLine(headerTemplate));
  t += line("Footer", oneLine(footerTemplate));
  return t.toStdU16String();
}

bool PrinterSettings::fromText(std::u16string_view text, PrinterSettings& out)
{
  PrinterSettings p;
  const QStringList lines = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))
                                .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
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
      p.printerName = value.toStdU16String();
    } else if (name == u"PaperName") {
      p.paperName = value.toStdU16String();
    } else if (name == u"Header") {
      p.headerTemplate = value.toStdU16String();
    } else if (name == u"Footer") {
      p.footerTemplate = value.toStdU16String();
    } else {
      ok = false;
    }
    if (!ok)
      return false;
  }
  out = p;
  return true;
}
