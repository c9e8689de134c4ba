// The desktop face of the Edit and Validate verbs: our two desktop entries, our lines in the
// user's mimeapps.list and the MIME package for extensions the system does not know, made from
// the association table.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

inline constexpr const char* kEditEntryFile = "velmora-lite-edit.desktop";
inline constexpr const char* kValidateEntryFile = "velmora-lite-validate.desktop";

struct DesktopPaths {
  QString editEntry, validateEntry, mimeapps, mimePackage;
};
DesktopPaths desktopPaths();

// Whether desktop launchers can start the program at this path. A path holding both '%' and '='
// cannot be written: the env form a '%' needs would read the path as a variable assignment.
bool DesktopCanRunProgram(const QString& program);

// Writes every file; the paths of the files that could not be written, in order. program is the
// full path of the program both verbs run. For a program no desktop entry can start nothing is
// written, and both entries are named as not written, each followed by the reason with the path.
QStringList InstallDesktopVerbs(const QString& program);
// Removes our entries and files; what of ours is left afterwards (paths, or "mimeapps.list: "
// and an id).
QStringList RemoveDesktopVerbs();
// What of ours is there now (the same texts as RemoveDesktopVerbs gives).
QStringList DesktopVerbsLeft();

// The MIME types of a verb (kVerbValidate or kVerbEdit), in table order without repeats.
QStringList verbMimeTypes(unsigned verb);

} // namespace shell
