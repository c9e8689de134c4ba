/*
 * Runs the current document through outside programs: a viewer reached through the engine's help
 * call, a style-sheet checker and an external editor, each found as an existing executable through
 * the registry. Every command first needs the document saved as a local file. It saves at once
 * when the editor's automatic-saving option bit is set, otherwise it asks, and it starts nothing
 * while the document stays unsaved or non-local. Programs are started detached through
 * startExternalProgram, which tests can replace. A program that is not found is reported in a
 * message with a footer link, and AttachExternalProgramCommands attaches the three commands to the
 * form by name.
 */
#include "mainwindow/help/externalprograms.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/settings/prgconfigclass.h"
#include "engine/vlmengineapi.h"
#include "foundation/settings/directregistry.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/engineloader.h"

#include <QFileInfo>
#include <QProcess>

namespace api = vlm::engineapi;

namespace {

// Registry key prefix under HKEY_LOCAL_MACHINE; appPath appends an executable's file name to it,
// e.g. "Tool.exe" gives "...\\App Paths\\Tool.exe".
const char16_t* const kAppPaths = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The query suffix added to each missing-program link: "?source=" followed by the URL-encoded
// product name.
std::u16string productSource()
{
  StrStoreW encoded;
  encoded.urlEncode(u"Velmora Lite");
  return u"?source=" + encoded.toU16String();
}

// Null both before the pane-building step has run and when no document is current.
fileinfoclass* currentDocument(TVLMQEForm& form)
{
  return form.Panes() ? form.Panes()->tabs().GetCurrentDocument() : nullptr;
}

// A document without an edit document counts as unmodified.
bool isModified(const fileinfoclass& document)
{
  return document.editDocument && document.editDocument->isModified();
}

// The condition every command here needs before it starts a program: a local file with no unsaved
// changes.
bool savedLocally(const fileinfoclass& document)
{
  return document.localFile && !isModified(document);
}

// Null when the program object or its editor configuration is absent; automatic saving then reads
// as off and cannot be switched on.
uint32_t* editorOptions()
{
  return prg && prg->editorConfig ? &prg->editorConfig->Flags40 : nullptr;
}

bool autoSave()
{
  const uint32_t* word = editorOptions();
  return word && (*word & kEditorAutoSaveForExternal);
}

// Saves through the current tab control with flag 0; does nothing while the form has no panes.
void fileSave(TVLMQEForm& form, fileinfoclass& document)
{
  if (FormPanes* panes = form.Panes())
    panes->files().SaveFileTab(panes->tabs().GetCurrentTabControl(), &document, 0);
}

std::u16string quotedName(const fileinfoclass& document)
{
  StrStoreW name;
  return document.GetQuotedName(name, 1).toU16String();
}

// An empty extension from the path means the file has none.
bool hasExtension(const fileinfoclass& document)
{
  StrStoreW extension;
  extension.getFileExtension(document.path.getBuffer(), 2);
  return !extension.isEmpty();
}

// A program path is used only when it names an existing executable regular file.
QString usableProgram(const std::unique_ptr<char16_t[]>& value)
{
  // A null or empty value gives no program.
  if (!value || !value[0])
    return {};
  // Surrounding whitespace is trimmed; a relative path, a directory or a non-executable file gives
  // an empty string.
  const QFileInfo info(QString::fromUtf16(value.get()).trimmed());
  return info.isAbsolute() && info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

QString appPath(const char16_t* program)
{
  const std::u16string key = std::u16string(kAppPaths) + program;
  return usableProgram(ReadRegistryString(u"", nullptr, vlm::HKEY_LOCAL_MACHINE, key.c_str(), false));
}

// The footer link goes to site plus productSource(); the message is shown with flag 2.
void showMissingProgram(TVLMQEForm& form, const char16_t* content, const char16_t* caption,
                        const char16_t* instruction, const std::u16string& site, const char16_t* label)
{
  ZRTDInfo extras;
  extras.setFooterInfo((taskDialogLink(site + productSource(), label)).c_str(), 2);
  form.ShowUserMessage(content, caption, &extras, instruction, 2);
}

} // namespace

// A function-local static, so tests can swap the starter; the default returns whether QProcess
// could start the program detached.
std::function<bool(const QString&, const QStringList&)>& startExternalProgram()
{
  static std::function<bool(const QString&, const QStringList&)> start =
      [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); };
  return start;
}

// A saved local file returns at once, and automatic saving saves without asking. Otherwise the
// user is asked and only answer 100 saves. Callers must check savedLocally again, since the user
// may decline or the save may fail.
void SaveBeforeExternalProgram(TVLMQEForm& form, fileinfoclass& document, const char16_t* purpose)
{
  if (savedLocally(document))
    return;
  if (autoSave()) {
    fileSave(form, document);
    return;
  }
  const std::u16string content =
      quotedName(document) + u" must be saved" + purpose + u".\n\nDo you want to save this document now?";
  ZRTDInfo extras;
  extras.flags |= ZRTD_SAVE_SET;
  extras.setFooterInfo(u"Automatic saving can be enabled in the Editor Options so that this question is not asked.", 0);
  if (ShowTaskDialog(&form, content.c_str(), u"Velmora: Save Document Now?", 0x10020, u"Save document now?", &extras) ==
      100)
    fileSave(form, document);
}

void ViewExternalBtnClick(TVLMQEForm& form)
{
  // Nothing runs before the first idle call.
  fileinfoclass* document = form.idleCallCounter() > 0 ? currentDocument(form) : nullptr;
  if (!document)
    return;
  if (!savedLocally(*document)) {
    if (autoSave()) {
      fileSave(form, *document);
    } else if (!(document->localFile && !hasExtension(*document))) {
      const std::u16string content =
          quotedName(*document) + u" must be saved before viewing.\n\nDo you want to save this document now?";
      ZRTDInfo extras;
      extras.flags |= ZRTD_SAVE_SET | ZRTD_NO_CANCEL;
      extras.verifyText.setString(u"Enable automatic saving and don't ask again");
      const int answer =
          ShowTaskDialog(&form, content.c_str(), u"Velmora: Save Document Now?", 0x10020, u"Save document now?", &extras);
      // Ticking the box turns automatic saving on whatever the answer, so later commands save
      // without asking.
      if ((extras.flags & ZRTD_VERIFY_CHECKED) || (extras.verifyState & 1))
        if (uint32_t* word = editorOptions())
          *word |= kEditorAutoSaveForExternal;
      if (answer != 100)
        return;
      fileSave(form, *document);
    }
  }
  // A document that is still not a local file after the save step is left without a message.
  if (!document->localFile)
    return;
  if (!hasExtension(*document)) {
    form.ShowUserMessage(u"This file must have a file extension before Windows knows how to view it with an external "
                         u"viewer.",
                         u"Velmora: File Extension Required", nullptr, u"A file extension is required.", 2);
    return;
  }
  // The save may have been declined or may have failed.
  if (!savedLocally(*document))
    return;
  const api::EntryPoints* engine = UsableEngine();
  if (!engine)
    return;
  // Only kErrBadArgument from the engine leads to a message; other results are not reported.
  if (engine->VLMDisplayHelpW(0, api::kHelpAddress, document->path.getBuffer(), api::kHelpFlagLocalFile) ==
      api::kErrBadArgument) {
    const std::u16string content = u"\"" + document->path.toU16String() +
                                   u"\" cannot be viewed with an external viewer because opening it could run it.";
    form.ShowUserMessage(content.c_str(), u"Velmora: Can't View Document", nullptr, u"Can't view document.", 1);
  }
}

// Three sources are tried in order, and the first usable executable wins: the App Paths entry of
// the first executable name, the CurrentProVersion value of a product key, then the second name's
// App Paths entry.
QString FindStylora()
{
  QString program = appPath(u"Stylora.exe");
  if (program.isEmpty())
    program = usableProgram(ReadRegistryString(u"CurrentProVersion", nullptr, vlm::HKEY_LOCAL_MACHINE,
                                               u"SOFTWARE\\Hallwick\\Stylora", false));
  if (program.isEmpty())
    program = appPath(u"Stylora2.exe");
  return program;
}

// The per-user QuilleditPath option is tried first, then two App Paths names.
QString FindQuilledit()
{
  QString program = usableProgram(ReadRegistryString(u"QuilleditPath", nullptr, vlm::HKEY_CURRENT_USER,
                                                     u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options", false));
  if (program.isEmpty())
    program = appPath(u"qestudio.exe");
  if (program.isEmpty())
    program = appPath(u"QEDIT32.exe");
  return program;
}

// HTML documents pass the path inside an "/o:" option ahead of "/v"; every other type passes "/v"
// and then the bare path.
QStringList StyloraArguments(int fileType, const QString& path)
{
  if (fileType == kFileTypeHtml)
    return {QStringLiteral("/o:") + path, QStringLiteral("/v")};
  return {QStringLiteral("/v"), path};
}

void ValidateStyleSheetwithStylora1Click(TVLMQEForm& form)
{
  if (form.idleCallCounter() == 0)
    return;
  // The program is looked up before the document, so a missing program is reported even with no
  // document open.
  const QString program = FindStylora();
  if (program.isEmpty()) {
    showMissingProgram(form,
                       u"This feature requires Stylora Pro 2.0 or greater. A compatible version of Stylora was not "
                       u"found on this system.",
                       u"Velmora: Stylora Not Found", u"Can't find a compatible version of Stylora.",
                       u"https://www.stylora.example/", u"Visit the Stylora web site");
    return;
  }
  fileinfoclass* document = currentDocument(form);
  if (!document)
    return;
  SaveBeforeExternalProgram(form, *document, u" before validating in Stylora");
  if (!savedLocally(*document))
    return;
  const QString path = QString::fromStdU16String(document->path.toU16String());
  if (!startExternalProgram()(program, StyloraArguments(document->GetFileType(0), path)))
    form.ShowUserMessage(u"An error occurred validating this document with Stylora.",
                         u"Velmora: Could Not Validate Document", nullptr, u"Can't check document.", 1);
}

void EditWithQuilleditClick(TVLMQEForm& form)
{
  if (form.idleCallCounter() == 0)
    return;
  // The found path stays in the form for later calls; an empty result means the lookup runs again
  // next time.
  if (!form.ExternalEditorPath)
    form.ExternalEditorPath = new StrStoreW();
  if (form.ExternalEditorPath->isEmpty())
    form.ExternalEditorPath->setString(FindQuilledit().toStdU16String().c_str());
  if (form.ExternalEditorPath->isEmpty()) {
    showMissingProgram(form,
                       u"This feature requires Quilledit or QEStudio. Neither were found on this system.\n\nQuilledit "
                       u"is a text, HEX, HTML, and programmer's editor with integrated support for Velmora. QEStudio "
                       u"includes all the features of Quilledit plus more.",
                       u"Velmora: Quilledit/QEStudio Not Found", u"A required program was not found.",
                       u"https://www.quilledit.example/", u"Visit the Quilledit web site");
    return;
  }
  fileinfoclass* document = currentDocument(form);
  if (!document)
    return;
  SaveBeforeExternalProgram(form, *document, u" before editing in Quilledit");
  if (!savedLocally(*document))
    return;
  const QString program = QString::fromStdU16String(form.ExternalEditorPath->toU16String());
  // The saved file's path is the only argument; a failed start names the program in the message.
  if (!startExternalProgram()(program, {QString::fromStdU16String(document->path.toU16String())})) {
    const std::u16string content =
        u"An error occurred opening this document with \"" + program.toStdU16String() + u"\".";
    form.ShowUserMessage(content.c_str(), u"Velmora: Could Not Open With Quilledit/QEStudio", nullptr,
                         u"Can't open document.", 1);
  }
}

void AttachExternalProgramCommands(TVLMQEForm& form)
{
  TVLMQEForm* f = &form;
  form.AttachCommand("ViewExternalViewer", [f] { ViewExternalBtnClick(*f); });
  form.AttachCommand("EditWithQuilledit", [f] { EditWithQuilleditClick(*f); });
  // By name: the Validate drop-down's Stylora item runs it whether the drop-down is built before
  // or after this.
  form.AttachCommand("ValidateStyleSheetwithStylora1", [f] { ValidateStyleSheetwithStylora1Click(*f); });
}
