// Handing the current document to something outside the editor: the desktop's viewer (View with
// Browser/External Viewer), the CSS editor Stylora Pro and the text editor Quilledit/QEStudio.
// A document goes out only saved, local and unmodified; programs get argument lists, never a
// command line for a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class TVLMQEForm;
class fileinfoclass;

// Editor option bit ("Flags40" of the editor settings): save a modified document before it goes
// to an outside program, without asking.
inline constexpr uint32_t kEditorAutoSaveForExternal = 0x800;

// Asks to save (or saves, with the option bit) a document that is not a saved local file.
// purpose completes "... must be saved" (" before validating in Stylora").
void SaveBeforeExternalProgram(TVLMQEForm& form, fileinfoclass& document, const char16_t* purpose);

// View > View with Browser/External Viewer.
void ViewExternalBtnClick(TVLMQEForm& form);
// The Validate drop-down's Stylora item.
void ValidateStyleSheetwithStylora1Click(TVLMQEForm& form);
// Tools > Edit with QEStudio/Quilledit.
void EditWithQuilleditClick(TVLMQEForm& form);

// The programs as the registry and settings name them; empty when none names an existing
// executable regular file.
QString FindStylora();
QString FindQuilledit();
// The arguments Stylora gets for a document of that file type.
QStringList StyloraArguments(int fileType, const QString& path);

// Starts a program detached with its arguments; false when it could not be started. Tests may
// replace it (and put it back).
std::function<bool(const QString& program, const QStringList& arguments)>& startExternalProgram();

void AttachExternalProgramCommands(TVLMQEForm& form);
