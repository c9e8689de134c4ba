// The editor options dialog's working copies and the reading of its fields.
#include "app/options/editoroptionsmodel.h"

#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"

#include <QString>

void EditorOptionsModel::load(const prgconfigclass &config, const interfaceclass &iface)
{
  // The settings are copied into the working copies here, so edits made before a Cancel are thrown
  // away at the next show.
  editor.copyFrom(config);
  flags40 = iface.Flags40;
  // Because the transient bits start cleared in the working copy and OK writes that copy back
  // whole, they end up cleared in the interface word after each OK.
  flags2V45 = iface.Flags2V45 & ~kFlags2TransientBits;
  flags3 = iface.Flags3;
  flags4 = iface.Flags4;
  flags5 = iface.Flags5;
  tipFlags = iface.TipFlags;
  resultsFontName.setString(iface.ResultsWindowFontName);
  maxLineLength = iface.EditorMaxLineLengthToParse;
}

uint32_t &EditorOptionsModel::word(OptionWord which)
{
  // OptionWord::Editor maps to a bit word inside the copied settings, not to one of the interface
  // words.
  switch (which) {
  case OptionWord::Editor:
    return editor.Flags40;
  case OptionWord::Flags40:
    return flags40;
  case OptionWord::Flags2V45:
    return flags2V45;
  case OptionWord::Flags3:
    return flags3;
  case OptionWord::Flags4:
    return flags4;
  case OptionWord::Flags5:
    return flags5;
  case OptionWord::TipFlags:
    // TipFlags, and any value outside the listed cases, falls through to the tip flags.
    break;
  }
  return tipFlags;
}

void EditorOptionsModel::setFlagBit(OptionWord which, uint32_t mask, bool on)
{
  uint32_t &w = word(which);
  w = on ? (w | mask) : (w & ~mask);
}

bool parseDecimal(const std::u16string &text, int32_t &value)
{
  // On failure value is left as it was, so callers can keep their current value.
  bool ok = false;
  const int v = QString::fromStdU16String(text).toInt(&ok, 10);
  if (ok)
    value = v;
  return ok;
}

namespace {

// The value must be strictly greater than above: with above 1, a right margin of "1" is ignored
// and "2" is taken.
void takeWhenAbove(const std::u16string &text, int32_t &target, int32_t above)
{
  int32_t v = 0;
  if (parseDecimal(text, v) && v > above)
    target = v;
}

void takeRadio(const OptionsRadioMapping &mapping, int item, int32_t &target)
{
  // -1 (nothing selected) and any index past the three mapped items leave the target unchanged.
  if (item >= 0 && item < 3)
    target = mapping.values[item];
}

} // namespace

void EditorOptionsModel::ReadEditFields(const EditFieldTexts &fields, prgconfigclass &config, interfaceclass &iface,
                                        FileTypeList *fileTypes, QWidget *owner)
{
  takeWhenAbove(fields.rightMargin, editor.RightMargin, 1);
  takeWhenAbove(fields.tabWidth, editor.TabWidth, 0);
  takeWhenAbove(fields.indentWidth, editor.IndentWidth, 0);
  takeWhenAbove(fields.focusTime, editor.EditorFocusTime, 0);
  int32_t lineLength = 0;
  // This goes straight to the interface settings, raised to at least 256: "100" gives 256 and
  // "300" gives 300.
  if (parseDecimal(fields.maxLineLength, lineLength))
    iface.EditorMaxLineLengthToParse = lineLength < 256 ? 256 : lineLength;

  // Without a filled File Types list, both file-type fields are left as loaded.
  if (fileTypes) {
    editor.NoExtensionFileTypeID.setString(FindFileTypeId(fileTypes, 1, fields.noExtensionType.c_str(), 0));
    editor.DefaultFileExtension.setString(fields.defaultExtension.c_str());
  }
  iface.ResultsWindowFontName.setString(fields.resultsFontName.c_str());
  takeRadio(saveFileFormatMapping(), fields.saveFileFormatItem, editor.SaveFileFormat);
  takeRadio(docChangeActionMapping(), fields.docChangeItem, editor.DocChangeAction);

  iface.Flags40 = flags40;
  iface.Flags2V45 = flags2V45;
  iface.Flags3 = flags3;
  iface.Flags4 = flags4;
  iface.Flags5 = flags5;
  // Example: a working copy with only the start-up tips bit changed alters just that bit, and the
  // other bits of the program's word stay as they are.
  iface.TipFlags = (iface.TipFlags & ~kTipStartupTips) | (tipFlags & kTipStartupTips);
  // This must follow the field reads above, because they change editor.
  config.copyFrom(editor);

  if (flags3 & kFlags3PasswordSecurity)
    DeleteStoredCredentials(owner, 2, 0);
}

bool previewLineColors(std::u16string_view line, int &background, int &text)
{
  if (line.find(u" line") == std::u16string_view::npos)
    return false;
  StrStoreW letters;
  letters.setStringAndStringLength(line.data(), static_cast<int>(line.size()));
  letters.removeNonLetters();
  const QString lower = QString::fromStdU16String(letters.toU16String()).toLower();
  struct Kind {
    const char *letters;
    int background, text;
  };
  static const Kind kinds[] = {
    {"errorline", 0x000080, 0xFFFFFF},
    {"warningline", 0x00FFFF, 0x000000},
    {"messageline", 0x800000, 0xFFFFFF},
  };
  for (const Kind &k : kinds)
    if (lower.contains(QLatin1String(k.letters))) {
      background = k.background;
      text = k.text;
      return true;
    }
  return false;
}
