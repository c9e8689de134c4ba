// Documents handed to outside programs: View with Browser saves first or asks, needs an
// extension and never hands over a program; Stylora and Quilledit are found through the
// registry, get their arguments as a list and are reported when missing or failing.
#include "helpworld.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/help/externalprograms.h"

#include "app/core/prgclass.h"
#include "app/dialogs/taskdialogdescription.h"
#include "app/settings/prgconfigclass.h"
#include "foundation/settings/directregistry.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A help world with a recording form: tests open documents in the home folder, then check the
// address the form displayed last or the argument list a started program wrote to disk.
class ExternalPrograms : public HelpWorld {
protected:
  void SetUp() override
  {
    HelpWorld::SetUp();
    // Every test here triggers actions on this form, so it is made before any test body runs.
    makeRecordingForm();
  }

  bool opened(const QString& file)
  {
    return lastDisplayed() == QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toStdU16String();
  }

  // A program that writes each argument on a line of its own, then "END".
  QString recorder(const char* name)
  {
    // The script writes to a .tmp file and renames it at the end, so a reader waiting for the
    // .args file never sees half a list. END marks the last line, which keeps an empty final
    // argument visible.
    const QString out = path("home") + "/" + name + ".args";
    const QString script = writeFile(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                               QFile::encodeName(out) + ".tmp'\necho END >> '" + QFile::encodeName(out) +
                                               ".tmp'\nmv '" + QFile::encodeName(out) + ".tmp' '" +
                                               QFile::encodeName(out) + "'\n");
    // Owner-only read, write and execute let the form start the script directly through its #!
    // line.
    QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
  }

  void setQuilleditPath(const QString& program)
  {
    WriteRegistryString(u"QuilleditPath", program.toStdU16String().c_str(), vlm::HKEY_CURRENT_USER,
                        u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options");
    // The form's held editor path is dropped, so the next Quilledit command cannot use a path
    // found before this registry write.
    delete form->ExternalEditorPath;
    form->ExternalEditorPath = nullptr;
  }
};

TEST_F(ExternalPrograms, ViewWithBrowser)
{
  // Because this is a reference to the root's flags, a tick set in one row stays for later rows
  // and for the call after the loop.
  uint32_t& options = root().editorConfig->Flags40;
  struct Row {
    const char* name;
    bool modified;
    bool autoSave;
    int answer;   // 0: no question expected
    bool ticked;
    bool saved;
    bool handedOver;
    const char16_t* message;  // title of the last dialog, null: none but the question
  } rows[] = {
    {"saved.html", false, false, 0, false, false, true, nullptr},
    {"noextension", false, false, 0, false, false, false, u"Velmora: File Extension Required"},
    {"auto.html", true, true, 0, false, true, true, nullptr},
    {"asked.html", true, false, 100, false, true, true, u"Velmora: Save Document Now?"},
    {"declined.html", true, false, 101, false, false, false, u"Velmora: Save Document Now?"},
    {"modifiednoext", true, false, 0, false, false, false, u"Velmora: File Extension Required"},
    {"ticked.html", true, false, 101, true, false, false, u"Velmora: Save Document Now?"},
  };
  // The rows run in order on one form. The ticked row comes last, so the setting it turns on is
  // checked again after the loop.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.autoSave)
      options |= kEditorAutoSaveForExternal;
    else
      options &= ~kEditorAutoSaveForExternal;
    if (!QString(row.name).contains('.'))
      dialogs().answer(IDYES);  // opened although it has no file type
    const QString file = openFile(row.name, "<p>text</p>\n");
    fileinfoclass* document = currentDocument();
    ASSERT_NE(document, nullptr);
    if (row.modified)
      document->editDocument->insertText(0, u"<!-- edited -->");
    // This count is taken after the document is opened, so the open question for a name without a
    // dot is not counted as a View dialog.
    const size_t before = dialogs().shown().size();
    if (row.answer)
      dialogs().answer(row.answer, row.ticked);
    form->action("ViewExternalViewer")->trigger();
    // No queued answer may be left over, so a question was asked exactly in the rows that expected
    // one.
    EXPECT_EQ(dialogs().pending(), 0u);
    if (row.answer) {
      ASSERT_GT(dialogs().shown().size(), before);
      const TaskDialogSpec& question = dialogs().shown()[before];
      EXPECT_EQ(question.verifyText, u"Enable automatic saving and don't ask again");
      EXPECT_NE(question.content.find(u" must be saved before viewing."), std::u16string::npos);
    }
    if (row.message) {
      EXPECT_EQ(dialogs().last().title, row.message);
    } else {
      EXPECT_EQ(dialogs().shown().size(), before);
    }
    // The document counts as saved only if the inserted comment reached the file on disk.
    EXPECT_EQ(readFile(file).startsWith("<!-- edited -->"), row.saved);
    EXPECT_EQ(opened(file), row.handedOver);
    // "ticked.html" has autoSave false but ticked true, so the flag must be set afterwards;
    // "declined.html" has neither, so the flag must be clear.
    EXPECT_EQ((options & kEditorAutoSaveForExternal) != 0, row.autoSave || row.ticked);
  }
  // After the box was ticked the next call saves without asking.
  const size_t before = dialogs().shown().size();
  form->action("ViewExternalViewer")->trigger();
  EXPECT_EQ(dialogs().shown().size(), before);
  EXPECT_TRUE(readFile(path("home") + "/ticked.html").startsWith("<!-- edited -->"));
  EXPECT_TRUE(opened(path("home") + "/ticked.html"));
}

TEST_F(ExternalPrograms, ViewWithBrowserNeverRunsTheDocument)
{
  dialogs().answer(IDYES);  // opened although ".sh" is no file type of the editor
  const QString script = openFile("tool.sh", "#!/bin/sh\necho hi\n");
  QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  form->action("ViewExternalViewer")->trigger();
  EXPECT_FALSE(opened(script));
  // There are exactly two dialogs: the question about opening a ".sh" file and the refusal.
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Can't View Document");
  EXPECT_EQ(dialogs().last().content,
            u"\"" + script.toStdU16String() + u"\" cannot be viewed with an external viewer because opening it could run it.");
}

TEST_F(ExternalPrograms, ProgramsGetTheirArgumentsAsAList)
{
  const QString program = recorder("stylora");
  // The form finds Stylora through the unnamed value of its App Paths key, which holds the
  // program's path.
  WriteRegistryString(u"", program.toStdU16String().c_str(), vlm::HKEY_LOCAL_MACHINE,
                      u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Stylora.exe");
  // Quotes and spaces in the name would break a command line. They arrive intact on one line only
  // if the path was passed as one list argument.
  const QString page = openFile("my \"page\" one.html", "<p>text</p>\n");
  form->action("ValidateStyleSheetwithStylora1")->trigger();  // the Validate drop-down's item
  // An HTML page gives Stylora "/o:" joined to the path, then "/v". A stylesheet gives "/v" and
  // the path as two separate arguments.
  EXPECT_EQ(waitForFile(path("home") + "/stylora.args"), "/o:" + QFile::encodeName(page) + "\n/v\nEND\n");
  QFile::remove(path("home") + "/stylora.args");
  const QString sheet = openFile("style one.css", "p { color: red; }\n");
  ValidateStyleSheetwithStylora1Click(*form);
  EXPECT_EQ(waitForFile(path("home") + "/stylora.args"), "/v\n" + QFile::encodeName(sheet) + "\nEND\n");

  setQuilleditPath(recorder("quilledit"));
  form->action("EditWithQuilledit")->trigger();
  EXPECT_EQ(waitForFile(path("home") + "/quilledit.args"), QFile::encodeName(sheet) + "\nEND\n");
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ExternalPrograms, MissingOrFailingPrograms)
{
  openFile("page.html", "<p>text</p>\n");
  // Named but not executable: not found.
  setQuilleditPath(writeFile("notaprogram", "text"));
  form->action("EditWithQuilledit")->trigger();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Quilledit/QEStudio Not Found");
  EXPECT_NE(dialogs().last().footer.find(u"?source=Velmora+Lite"), std::u16string::npos);
  // Nothing writes Stylora's App Paths key in this test, so Stylora is reported as missing.
  ValidateStyleSheetwithStylora1Click(*form);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Stylora Not Found");

  // Found, but the start fails.
  const QString program = recorder("quilledit");
  setQuilleditPath(program);
  // The starter is replaced only around this one trigger and put back at once, so later code
  // starts programs for real.
  auto saved = startExternalProgram();
  startExternalProgram() = [](const QString&, const QStringList&) { return false; };
  form->action("EditWithQuilledit")->trigger();
  startExternalProgram() = saved;
  EXPECT_EQ(dialogs().last().title, u"Velmora: Could Not Open With Quilledit/QEStudio");
  EXPECT_EQ(dialogs().last().content,
            u"An error occurred opening this document with \"" + program.toStdU16String() + u"\".");
}

} // namespace
