// Our XDG files for the verbs.
#include "app/shell/desktopassociations.h"

#include "app/shell/associationtable.h"
#include "platform/qt/desktop/xdgfiles.h"

#include <QFile>
#include <QFileInfo>

namespace shell {

namespace {

using namespace vlm::desktop;

QString q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

QStringList ourIds() { return {QString::fromLatin1(kEditEntryFile), QString::fromLatin1(kValidateEntryFile)}; }

QByteArray readWhole(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

bool present(const QString& path)
{
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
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

QStringList InstallDesktopVerbs(const QString& program)
{
  const DesktopPaths paths = desktopPaths();
  QStringList failed;
  const VerbEntry edit{QString::fromLatin1(kEditEntryFile), QStringLiteral("Edit with Velmora Lite"), program,
                       QStringLiteral("-o"), verbMimeTypes(kVerbEdit)};
  const VerbEntry validate{QString::fromLatin1(kValidateEntryFile), QStringLiteral("Validate with Velmora Lite"),
                           program, QStringLiteral("-v"), verbMimeTypes(kVerbValidate)};
  if (!writeFileWhole(paths.editEntry, desktopEntryText(edit), nullptr))
    failed << paths.editEntry;
  if (!writeFileWhole(paths.validateEntry, desktopEntryText(validate), nullptr))
    failed << paths.validateEntry;

  // Each verb's entry only for its own types.
  QByteArray list = readWhole(paths.mimeapps);
  list = addedAssociations(list, edit.mimeTypes, {edit.fileName}, true);
  list = addedAssociations(list, validate.mimeTypes, {validate.fileName}, true);
  if (!writeFileWhole(paths.mimeapps, list, nullptr))
    failed << paths.mimeapps;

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
  for (const QString& id : idsInAddedAssociations(readWhole(paths.mimeapps), ourIds()))
    left << paths.mimeapps + QStringLiteral(": ") + id;
  return left;
}

QStringList RemoveDesktopVerbs()
{
  const DesktopPaths paths = desktopPaths();
  for (const QString& path : {paths.editEntry, paths.validateEntry, paths.mimePackage})
    removeFileOfOurs(path);
  if (QFileInfo::exists(paths.mimeapps)) {
    const QByteArray before = readWhole(paths.mimeapps);
    const QByteArray after = addedAssociations(before, {}, ourIds(), false);
    if (after != before)
      writeFileWhole(paths.mimeapps, after, nullptr);
  }
  refreshDesktopDatabases();
  return DesktopVerbsLeft();
}

} // namespace shell
