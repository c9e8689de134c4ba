// The line format of every settings store file (registry hives and the portable ini file):
// "[section]" headers followed by "name=value" lines, UTF-8, LF line ends (CR LF accepted).
//
// A name, section or value that could change the structure or would not survive a reload (line
// breaks and other control units, leading or trailing white space, a leading quotation mark, in a
// name also "=" or a leading "[", ";" or "#", an empty name) is written in quotation marks with
// backslash escapes (\\ \" \n \r \t \uXXXX). Everything else is written as it stands, so ordinary
// values, backslashes included, stay readable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vlm {

struct SettingsEntry {
  std::u16string name;
  std::u16string value;
};

struct SettingsSection {
  std::u16string name;
  std::vector<SettingsEntry> entries;
};

struct ParsedSettings {
  std::vector<SettingsSection> sections; // in file order; a repeated header appends a new section
  std::vector<std::u16string> damage;    // one description per line that could not be read whole
};

enum class SettingsToken { section, name, value };

// Text as it is written for its place in a line (quoted and escaped only when needed).
std::u16string encodeSettingsToken(std::u16string_view text, SettingsToken kind);

// Lenient reader: unreadable lines are skipped and described in damage, the rest is kept.
ParsedSettings parseSettingsText(std::string_view utf8);
// The whole file, starting with the comment line given (without ";") when it is not empty.
std::string formatSettingsText(const std::vector<SettingsSection>& sections, std::u16string_view comment);

} // namespace vlm
