// The current user's XDG files that make the desktop offer the program for a file type: desktop
// entries under $XDG_DATA_HOME/applications, the "[Added Associations]" of
// $XDG_CONFIG_HOME/mimeapps.list and a MIME package under $XDG_DATA_HOME/mime/packages. Only our
// own entries are ever written or removed; every file is written whole and renamed into place,
// and outside tools are started with argument lists.
#pragma once

#include <QString>
#include <QStringList>

namespace vlm::desktop {

// $XDG_DATA_HOME, else ~/.local/share; $XDG_CONFIG_HOME, else ~/.config (relative values are
// ignored, as the XDG rules say).
QString dataHome();
QString configHome();

// One desktop entry of ours: its file name ("velmora-lite-edit.desktop"), Name, the program,
// the option put before the files and the MIME types it opens.
struct VerbEntry {
  QString fileName;
  QString name;
  QString program;
  QString option;
  QStringList mimeTypes;
};

// One MIME type our package declares: type name, comment and glob patterns.
struct MimeTypeDeclaration {
  QString type;
  QString comment;
  QStringList globs;
  QString subClassOf;
};

// An argument quoted for the Exec key (the Desktop Entry rules): always in double quotes, with
// '"', '`', '$' and '\' escaped by a backslash, then every '\' doubled again and '%' doubled,
// because Exec is itself a string value. No path can add arguments or field codes.
QString quoteExecArgument(const QString &argument);
// The program part of an Exec value: the quoted program, run through /usr/bin/env when its path
// holds a '%' (launchers look the program up by the unexpanded "%%" and would not find it).
QString execProgram(const QString &program);
// Whether a desktop entry can start program: a path with both '%' and '=' cannot, as the env
// form its '%' needs would take the part before '=' for a variable to set.
bool desktopCanRunProgram(const QString &program);
// The whole desktop entry file; empty (nothing to write) for a program no entry can start.
QByteArray desktopEntryText(const VerbEntry &entry);
// The MIME package file.
QByteArray mimePackageText(const QList<MimeTypeDeclaration> &types);

// mimeapps.list with ids added to (add) or removed from (remove) the "[Added Associations]" line
// of each type. Every other line stays byte for byte; "[Default Applications]" is never
// touched. With add the section is made when missing; a line left without ids is dropped.
// Removing with no types removes the ids from the line of every type.
QByteArray addedAssociations(const QByteArray &mimeapps, const QStringList &types, const QStringList &ids, bool add);
// The ids the "[Added Associations]" section still names for any type (to see what is left).
QStringList idsInAddedAssociations(const QByteArray &mimeapps, const QStringList &ids);

// Writes bytes whole to a temporary file beside path and renames it into place (folders made).
// False when it could not; error then says why.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error);
// Removes a file of ours; true when nothing is there afterwards.
bool removeFileOfOurs(const QString &path);

// Runs a refresh tool with its arguments when it is installed (found on PATH); waits at most 30 s.
// True when it ran and ended with 0, or when it is not installed.
bool runDesktopTool(const QString &program, const QStringList &arguments);
// update-desktop-database on the user's applications folder and update-mime-database on the
// user's mime folder.
void refreshDesktopDatabases();

} // namespace vlm::desktop
