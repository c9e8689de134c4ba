// The underlined letters of captions ("&Open" -> 'o'), and the clashes among them: two items of
// one menu, or two controls of one window, that claim the same letter.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <map>

// The letter a caption marks with "&" (lower case); a null QChar for none ("&&" is a literal "&").
inline QChar mnemonicOf(const QString& caption)
{
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&'))
      continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

// Collects captions by their letter; clashes() names each letter claimed more than once.
class MnemonicTable {
public:
  void add(const QString& caption)
  {
    if (const QChar letter = mnemonicOf(caption); !letter.isNull())
      byLetter_[letter] << caption;
  }
  QString clashes() const
  {
    QStringList found;
    for (const auto& [letter, captions] : byLetter_)
      if (captions.size() > 1)
        found << QStringLiteral("'%1': %2").arg(letter, captions.join(QStringLiteral(" / ")));
    return found.join(QStringLiteral("; "));
  }

private:
  std::map<QChar, QStringList> byLetter_;
};
