// Our XDG files for the verbs.
#include "app/shell/desktopassociations.h"

#include "app/shell/associationtable.h"
#include "platform/qt/desktop/xdgfiles.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace shell {

namespace {

using namespace vlm::desktop;

QString q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

QStringList ourIds() { return {QString::fromLatin1(kEditEntryFile), QString::fromLatin1(kValidateEntryFile)}; }

bool present(const QString& path)
{
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// The file's bytes; empty for no file; nothing when a file is there that cannot be read (it must
// not be replaced by what we would write).
std::optional<QByteArray> readWhole(const QString& path)
{
  if (!present(path))
    return QByteArray();
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return std::nullopt;
  return bytes;
}

QList<MimeTypeDeclaration> ownDeclarations()
{
  QList<MimeTypeDeclaration> declarations;
  for (const OwnMimeType& own : ownMimeTypes()) {
    MimeTypeDeclaration d;
    d.type = q(own.type);
    d.comment = q(own.description);
    d.subClassOf = q(own.subClassOf);
    for (std::u16string_view extension : own.extensions)
      d.globs << QStringLiteral("*") + q(extension);
    declarations << d;
  }
  return declarations;
}

} // namespace

DesktopPaths desktopPaths()
{
  const QString data = dataHome();
  return {data + QStringLiteral("/applications/") + QLatin1String(kEditEntryFile),
          data + QStringLiteral("/applications/") + QLatin1String(kValidateEntryFile),
          configHome() + QStringLiteral("/mimeapps.list"), data + QStringLiteral("/mime/packages/velmora-lite.xml")};
}

QStringList verbMimeTypes(unsigned verb)
{
  QStringList types;
  for (const AssociationGroup& group : associationGroups()) {
    if (!(group.verbs & verb))
      continue;
    for (const AssociationRow& row : group.rows)
      if (!types.contains(q(row.mimeType)))
        types << q(row.mimeType);
  }
  return types;
}

bool DesktopCanRunProgram(const QString& program)
{
  return desktopCanRunProgram(program);
}

QStringList InstallDesktopVerbs(const QString& program)
{
  const DesktopPaths paths = desktopPaths();
  QStringList failed;
  if (!desktopCanRunProgram(program)) {
    // No entry at all: one that a launcher cannot start would only fail when the user opens a file.
    const QString why = QStringLiteral(" (desktop launchers cannot start a program whose path holds both \"%\" and "
                                       "\"=\": \"") +
                        program + QStringLiteral("\")");
    return {paths.editEntry + why, paths.validateEntry + why};
  }
  const VerbEntry edit{QString::fromLatin1(kEditEntryFile), QStringLiteral("Edit with Velmora Lite"), program,
                       QStringLiteral("-o"), verbMimeTypes(kVerbEdit)};
  const VerbEntry validate{QString::fromLatin1(kValidateEntryFile), QStringLiteral("Validate with Velmora Lite"),
                           program, QStringLiteral("-v"), verbMimeTypes(kVerbValidate)};
  const bool editWritten = writeFileWhole(paths.editEntry, desktopEntryText(edit), nullptr);
  if (!editWritten)
    failed << paths.editEntry;
  const bool validateWritten = writeFileWhole(paths.validateEntry, desktopEntryText(validate), nullptr);
  if (!validateWritten)
    failed << paths.validateEntry;

  // Each verb's entry only for its own types, and only an entry that is there. A list we cannot
  // read holds other programs' choices: it is left alone and named as not written.
  if (editWritten || validateWritten) {
    if (std::optional<QByteArray> list = readWhole(paths.mimeapps)) {
      if (editWritten)
        *list = addedAssociations(*list, edit.mimeTypes, {edit.fileName}, true);
      if (validateWritten)
        *list = addedAssociations(*list, validate.mimeTypes, {validate.fileName}, true);
      if (!writeFileWhole(paths.mimeapps, *list, nullptr))
        failed << paths.mimeapps;
    } else {
      failed << paths.mimeapps;
    }
  }

  if (!writeFileWhole(paths.mimePackage, mimePackageText(ownDeclarations()), nullptr))
    failed << paths.mimePackage;
  refreshDesktopDatabases();
  return failed;
}

QStringList DesktopVerbsLeft()
{
  const DesktopPaths paths = desktopPaths();
  QStringList left;
  for (const QString& path : {paths.editEntry, paths.validateEntry, paths.mimePackage})
    if (present(path))
      left << path;
  const std::optional<QByteArray> list = readWhole(paths.mimeapps);
  if (!list)
    left << paths.mimeapps; // cannot be read: our lines may be in it
  else
    for (const QString& id : idsInAddedAssociations(*list, ourIds()))
      left << paths.mimeapps + QStringLiteral(": ") + id;
  return left;
}

QStringList RemoveDesktopVerbs()
{
  const DesktopPaths paths = desktopPaths();
  for (const QString& path : {paths.editEntry, paths.validateEntry, paths.mimePackage})
    removeFileOfOurs(path);
  if (const std::optional<QByteArray> before = readWhole(paths.mimeapps); before && !before->isEmpty()) {
    const QByteArray after = addedAssociations(*before, {}, ourIds(), false);
    if (after != *before)
      writeFileWhole(paths.mimeapps, after, nullptr);
  }
  refreshDesktopDatabases();
  return DesktopVerbsLeft();
}

} // namespace shell
