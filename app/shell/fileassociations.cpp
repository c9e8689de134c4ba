// Adding and removing the file associations.
#include "app/shell/fileassociations.h"

#include "app/dialogs/taskdialog.h"
#include "app/shell/associationregistry.h"
#include "app/shell/associationtable.h"
#include "app/shell/desktopassociations.h"
#include "app/shell/programpaths.h"
#include "foundation/text/strconv.h"

#include <QString>

namespace {

using shell::associationRegistry;

constexpr std::u16string_view kClasses = u"Software\\Classes\\";
constexpr const char16_t* kPrivilegeFooter =
    u"This program may need to have higher privileges or be run with administrator privileges so that the registry "
    u"changes can be made.";

std::u16string classesKey(std::u16string_view rest) { return std::u16string(kClasses) + std::u16string(rest); }
std::u16string verbKey(const std::u16string& progId, std::u16string_view verb)
{
  return classesKey(progId) + u"\\shell\\" + std::u16string(verb);
}

// The extension's ProgID under root; false when it names none.
bool progIdOf(vlm::HKEY root, const std::u16string& extension, std::u16string& progId)
{
  // An empty ProgID would put the verbs on the classes key itself: read as none.
  return associationRegistry().readDefault(root, classesKey(extension), progId) && !progId.empty();
}

int showAddError(QWidget* owner, const std::u16string& content)
{
  ZRTDInfo extras;
  extras.setFooterInfo(kPrivilegeFooter, 0);
  return ShowTaskDialog(owner, content.c_str(), u"Velmora: Error", 0x10010, u"Error adding file associations.", &extras);
}

std::u16string commandFor(const std::u16string& path)
{
  // A path already in quotation marks is taken as it is.
  if (!path.empty() && path[0] == u'"')
    return path;
  return u"\"" + path + u"\"";
}

} // namespace

bool WriteFileAssociation(const std::u16string& extension, const std::u16string& verbCaption,
                          const std::u16string& commandPath, const std::u16string& arguments,
                          const std::u16string& defaultProgId, const std::u16string& verb,
                          const std::u16string& description)
{
  shell::AssociationRegistry& registry = associationRegistry();
  std::u16string progId;
  bool ok = false;
  if (progIdOf(vlm::HKEY_CURRENT_USER, extension, progId)) {
    ok = true;
    std::u16string current;
    if (!registry.readDefault(vlm::HKEY_CURRENT_USER, classesKey(progId), current) || current.empty())
      ok = registry.writeDefault(classesKey(progId), description);
  } else {
    progId = defaultProgId;
    const bool first = registry.writeDefault(classesKey(extension), progId);
    const bool second = registry.writeDefault(classesKey(progId), description);
    if (!first && !second)
      return false;
    std::u16string check;
    ok = first && registry.readDefault(vlm::HKEY_CURRENT_USER, classesKey(extension), check);
  }
  if (!ok)
    return false;
  const bool caption = registry.writeDefault(verbKey(progId, verb), verbCaption);
  const bool command = registry.writeDefault(verbKey(progId, verb) + u"\\command", commandPath + u" " + arguments);
  return caption && command;
}

bool AddFileAssociations(QWidget* owner, bool explain, bool summary)
{
  std::u16string content =
      u"Would you like to add associations and actions to the registry so that you can right-click on an HTML "
      u"document and edit it or validate it with Velmora Lite?\n\n";
  if (explain)
    content += u"If you decide not to do this now, you can do it later by selecting 'Add File ssociations to the "
               u"Registry' in the 'Options->File Associations' menu.\n\n";
  content += u"Answering 'Yes' is recommended.";
  ZRTDInfo ask;
  ask.setFooterInfo(u"This will also let you edit or validate the document from the edit button of Internet Explorer "
                    u"v5.0 and above.",
                    0);
  if (ShowTaskDialog(owner, content.c_str(), u"Velmora: Add Associations To The Registry?", 0x10024,
                     u"Add file associations?", &ask) != IDYES)
    return true;

  StrStoreW validatorName, validatorPath, editorName, editorPath;
  bool ok = GetPathFromRegistry(owner, validatorName, validatorPath, u"ValidatorEXE", 0);
  if (ok)
    ok = GetPathFromRegistry(owner, editorName, editorPath, u"EditorEXE", 0);
  const bool pathsFound = ok;
  int groupErrors = 0;
  int errors = 0;
  std::u16string unwritable;  // why the desktop entries could not be written at all
  bool attempted = false;
  if (ok) {
    attempted = true;
    const std::u16string command = commandFor(std::u16string(validatorPath.getBuffer()));
    for (const shell::AssociationGroup& group : shell::associationGroups()) {
      bool groupOk = true;
      for (const shell::AssociationRow& row : group.rows)
        for (unsigned bit : {shell::kVerbValidate, shell::kVerbEdit}) {
          if (!(group.verbs & bit))
            continue;
          const shell::Verb& verb = shell::verbFor(bit);
          groupOk &= WriteFileAssociation(std::u16string(row.extension), std::u16string(verb.caption), command,
                                          std::u16string(verb.arguments), std::u16string(row.defaultProgId),
                                          std::u16string(verb.key), std::u16string(row.description));
        }
      if (!groupOk) {
        showAddError(owner, u"An error occurred attempting to add the associations for " + std::u16string(group.name) +
                                u" files.");
        ++groupErrors;
        ++errors;
      }
    }
    // The desktop reads the verbs from our XDG files.
    const QString program = QString::fromStdU16String(validatorPath.getBuffer());
    if (!shell::DesktopCanRunProgram(program)) {
      unwritable = u"The desktop entries were not written: desktop launchers cannot start a program whose path "
                   u"holds both \"%\" and \"=\" (\"" + program.toStdU16String() + u"\").";
      showAddError(owner, unwritable);
      ++errors;
    } else {
      for (const QString& file : shell::InstallDesktopVerbs(program)) {
        showAddError(owner, u"An error occurred attempting to write the desktop file " + file.toStdU16String() + u".");
        ++errors;
      }
    }
  }

  const int groupCount = static_cast<int>(shell::associationGroups().size());
  bool allFailed = false;
  if (summary || (!pathsFound && owner)) {
    ZRTDInfo extras;
    if (groupErrors >= groupCount || !attempted) {
      allFailed = true;
      extras.setFooterInfo(kPrivilegeFooter, 0);
      ShowTaskDialog(owner,
                     u"The Velmora file associations could not be added successfully to the registry.\n\nIn some "
                     u"cases, reinstalling Velmora with the setup program may correct the problem.",
                     u"Velmora: Error", 0x10010, u"Error adding file associations.", &extras);
    } else {
      std::u16string text = u"The Velmora file associations were successfully added to the registry.";
      if (errors > 0) {
        text += u"\n\nNOTE: ";
        text += QString::number(errors).toStdU16String();
        text += makePlural(u" error", errors).getBuffer();
        text += u" occurred so not all associations may have been added successfully.";
        if (!unwritable.empty())
          text += u" " + unwritable;
      }
      extras.setFooterInfo(u"You may need to restart Internet Explorer to see the new edit command in Internet Explorer.",
                           0);
      ShowTaskDialog(owner, text.c_str(), u"Velmora: Success", 0x10040, u"Success!", &extras);
    }
  }
  if (!pathsFound)
    return false;
  return !(summary && allFailed);
}

bool DeleteFileAssociation(const std::u16string& extension, const std::u16string& verb, const std::u16string& secondVerb)
{
  shell::AssociationRegistry& registry = associationRegistry();
  std::u16string progId;
  bool ok = progIdOf(vlm::HKEY_CURRENT_USER, extension, progId);
  if (ok) {
    for (const std::u16string* v : {&verb, &secondVerb}) {
      if (v->empty())
        continue;
      ok &= registry.deleteKey(vlm::HKEY_CURRENT_USER, verbKey(progId, *v) + u"\\command");
      ok &= registry.deleteKey(vlm::HKEY_CURRENT_USER, verbKey(progId, *v));
    }
  }
  // The merged view: whatever it still shows goes too, uncounted.
  std::u16string mergedProgId;
  if (registry.readDefault(vlm::HKEY_CLASSES_ROOT, u"\\" + extension, mergedProgId) && !mergedProgId.empty()) {
    for (const std::u16string* v : {&verb, &secondVerb}) {
      if (v->empty())
        continue;
      registry.deleteKey(vlm::HKEY_CLASSES_ROOT, mergedProgId + u"\\shell\\" + *v + u"\\command");
      registry.deleteKey(vlm::HKEY_CLASSES_ROOT, mergedProgId + u"\\shell\\" + *v);
    }
  }
  return ok;
}

std::u16string AssociationsLeft()
{
  shell::AssociationRegistry& registry = associationRegistry();
  std::u16string left;
  auto note = [&left](const std::u16string& line) {
    if (!left.empty())
      left += u"\n";
    left += line;
  };
  for (const shell::AssociationGroup& group : shell::associationGroups())
    for (const shell::AssociationRow& row : group.rows) {
      std::u16string progId;
      if (!progIdOf(vlm::HKEY_CURRENT_USER, std::u16string(row.extension), progId))
        continue;
      for (unsigned bit : {shell::kVerbValidate, shell::kVerbEdit}) {
        const shell::Verb& verb = shell::verbFor(bit);
        if ((group.verbs & bit) && registry.keyExists(vlm::HKEY_CURRENT_USER, verbKey(progId, verb.key)))
          note(std::u16string(row.extension) + u": " + std::u16string(verb.key));
      }
    }
  for (const QString& item : shell::DesktopVerbsLeft())
    note(item.toStdU16String());
  return left;
}

bool RemoveFileAssociations(QWidget* owner, bool showResult)
{
  StrStoreW name, path;
  if (GetPathFromRegistry(owner, name, path, u"ValidatorEXE", 0))
    GetPathFromRegistry(owner, name, path, u"EditorEXE", 0);
  // What each deletion says is not enough (an extension without ProgID counts as failed, a
  // verb left on another list's extension counts as done): the result is what is left below.
  for (std::u16string_view extension : shell::validateRemovals())
    DeleteFileAssociation(std::u16string(extension), std::u16string(shell::verbFor(shell::kVerbValidate).key));
  for (std::u16string_view extension : shell::editRemovals())
    DeleteFileAssociation(std::u16string(extension), std::u16string(shell::verbFor(shell::kVerbEdit).key));
  shell::RemoveDesktopVerbs();
  const std::u16string left = AssociationsLeft();
  const bool ok = left.empty();
  if (showResult) {
    if (ok) {
      ShowTaskDialog(owner, u"The Velmora Lite file associations were successfully removed from the registry.",
                     u"Velmora: Success", 0x10040, u"Success!", nullptr);
    } else {
      ZRTDInfo extras;
      extras.setExpandedText(left.c_str(), 0);
      ShowTaskDialog(owner,
                     u"Not all Velmora Lite file associations were successfully removed from the registry.\n\nSome or "
                     u"all file associations may have already been removed or this program may need to have higher "
                     u"privileges or be run with administrator privileges so that the registry changes can be made.",
                     u"Velmora: Status", 0x10040, u"Not all associations removed.", &extras);
    }
  }
  return ok;
}
