// Adding and removing the Edit and Validate verbs: the registry data, the desktop files, the
// boxes of failed groups and the honest removal report.
#include "shellworld.h"

#include "app/settings/settingsio.h"
#include "app/shell/associationregistry.h"
#include "app/shell/desktopassociations.h"
#include "platform/qt/desktop/xdgfiles.h"
#include "app/shell/fileassociations.h"
#include "app/shell/programpaths.h"
#include "app/shell/sourceviewer.h"
#include "foundation/settings/directregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Associations = ShellWorld;

// The keys adding writes on an empty store, in the order written (<exe>: the program's path).
constexpr const char16_t* kGoldenClasses =
    u".htm = htmlfile\n"
    u"htmlfile = Hypertext Document\n"
    u"htmlfile\\shell\n"
    u"htmlfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"htmlfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"htmlfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"htmlfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".html = htmlfile\n"
    u".xht = htmlfile\n"
    u".xhtml = htmlfile\n"
    u".css = cssfile\n"
    u"cssfile = Cascading Style Sheet\n"
    u"cssfile\\shell\n"
    u"cssfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"cssfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".smi = smilfile\n"
    u"smilfile = SMIL Document\n"
    u"smilfile\\shell\n"
    u"smilfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"smilfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"smilfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"smilfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".wml = wmlfile\n"
    u"wmlfile = WML Document\n"
    u"wmlfile\\shell\n"
    u"wmlfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"wmlfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"wmlfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"wmlfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".smil = smilfile\n"
    u".rt = rtfile\n"
    u"rtfile = RealText Clip\n"
    u"rtfile\\shell\n"
    u"rtfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"rtfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"rtfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"rtfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".txt = txtfile\n"
    u"txtfile = Text Document\n"
    u"txtfile\\shell\n"
    u"txtfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"txtfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".htaccess = htaccessfile\n"
    u"htaccessfile = Web Server Config File\n"
    u"htaccessfile\\shell\n"
    u"htaccessfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"htaccessfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".asp = aspfile\n"
    u"aspfile = Active Server Document\n"
    u"aspfile\\shell\n"
    u"aspfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"aspfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"aspfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"aspfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".php4 = phpfile\n"
    u"phpfile = PHP Hypertext Processor Document\n"
    u"phpfile\\shell\n"
    u"phpfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"phpfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"phpfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"phpfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".php3 = phpfile\n"
    u".php = phpfile\n"
    u".cfm = cfmlfile\n"
    u"cfmlfile = Cold Fusion Document\n"
    u"cfmlfile\\shell\n"
    u"cfmlfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"cfmlfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".cfml = cfmlfile\n"
    u".shtml = shtmlfile\n"
    u"shtmlfile = Server Parsed Hypertext Document\n"
    u"shtmlfile\\shell\n"
    u"shtmlfile\\shell\\ValidateVLMLite = &Validate with Velmora Lite\n"
    u"shtmlfile\\shell\\ValidateVLMLite\\command = \"<exe>\"  -v \"%1\"\n"
    u"shtmlfile\\shell\\EditVLMLite = &Edit with Velmora Lite\n"
    u"shtmlfile\\shell\\EditVLMLite\\command = \"<exe>\"  -o \"%1\"\n"
    u".shtm = shtmlfile\n";

// Refuses every write below a key that contains one of the given texts.
class RefusingRegistry : public shell::AssociationRegistry {
public:
  // Constructing the object installs it as the association registry, so every default-value write
  // made while it is in scope goes through the override below.
  explicit RefusingRegistry(std::vector<std::u16string> refused) : refused_(std::move(refused))
  {
    shell::setAssociationRegistry(this);
  }
  // Clearing the registration on destruction keeps later code from calling through a pointer to
  // this object once the test's scope ends.
  ~RefusingRegistry() override { shell::setAssociationRegistry(nullptr); }
  // Returns false, reported as a failed write, when the key contains any refused text; an empty
  // text matches every key, which is how {u""} refuses all writes. For example, {u"cssfile"}
  // refuses any key containing "cssfile", and other keys pass on to the base class write.
  bool writeDefault(const std::u16string& key, const std::u16string& value) override
  {
    for (const std::u16string& text : refused_)
      if (text.empty() || key.find(text) != std::u16string::npos)
        return false;
    return shell::AssociationRegistry::writeDefault(key, value);
  }

private:
  // Texts searched for inside each key; a key containing any one of them is refused.
  std::vector<std::u16string> refused_;
};

// Returns what follows "key=" on the first line that starts with it, or an empty string when no
// line does. Appending "=" keeps "Name" from matching a line such as "NameX=...", and lines of
// later groups with the same key are ignored.
QString desktopValue(const QByteArray& entry, const QByteArray& key)
{
  for (const QByteArray& line : entry.split('\n'))
    if (line.startsWith(key + "="))
      return QString::fromUtf8(line.mid(key.size() + 1));
  return {};
}

TEST_F(Associations, AddingOnAnEmptyStoreWritesTheTableWithTwoBlanksBeforeTheOption)
{
  // Queued answers, used in order: Yes to the question, then OK to the result box.
  dialogs().answer(IDYES).answer(IDOK);
  // As these tests use it, a true last argument adds a result box after the question; the calls
  // that pass false queue only the answer to the question.
  EXPECT_TRUE(AddFileAssociations(nullptr, false, true));
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[1].instruction, u"Success!");
  EXPECT_EQ(dialogs().shown()[1].content, u"The Velmora file associations were successfully added to the registry.");

  // The expected commands name the program inside the program folder, which replaces each "<exe>"
  // in the golden text.
  const std::u16string exe = programFolder() + u"/velmora-lite";
  std::u16string golden = kGoldenClasses;
  // Each pass searches again from the start and replaces the five characters of "<exe>", until no
  // placeholder is left.
  for (size_t at = golden.find(u"<exe>"); at != std::u16string::npos; at = golden.find(u"<exe>"))
    golden.replace(at, 5, exe);
  // The dump must match the table exactly, including the order of the keys and the two blanks
  // before each option.
  EXPECT_EQ(dumpClasses(), golden);
}

TEST_F(Associations, AnExtensionNamingAnotherProgIdGetsTheVerbsThereAndKeepsItsDescription)
{
  // The empty value name writes the key's default value, so .htm already names another prog ID
  // before adding runs.
  ASSERT_TRUE(WriteRegistryString(u"", u"BrowserPage", vlm::HKEY_CURRENT_USER, u"Software\\Classes\\.htm"));
  ASSERT_TRUE(WriteRegistryString(u"", u"Page of the browser", vlm::HKEY_CURRENT_USER, u"Software\\Classes\\BrowserPage"));
  dialogs().answer(IDYES);
  // Adding must follow .htm to BrowserPage rather than create htmlfile for it.
  EXPECT_TRUE(AddFileAssociations(nullptr, false, false));
  StrStoreW text;
  EXPECT_TRUE(GetRegistryString(u"", text, false, vlm::HKEY_CURRENT_USER, u"Software\\Classes\\BrowserPage"));
  // The existing description is not overwritten.
  EXPECT_EQ(std::u16string(text.getBuffer()), u"Page of the browser");
  EXPECT_TRUE(GetRegistryString(u"", text, false, vlm::HKEY_CURRENT_USER,
                                u"Software\\Classes\\BrowserPage\\shell\\ValidateVLMLite\\command"));
  EXPECT_EQ(std::u16string(text.getBuffer()), u"\"" + programFolder() + u"/velmora-lite\"  -v \"%1\"");
  EXPECT_TRUE(GetRegistryString(u"", text, false, vlm::HKEY_CURRENT_USER, u"Software\\Classes\\.htm"));
  // The extension still names the prog ID it had.
  EXPECT_EQ(std::u16string(text.getBuffer()), u"BrowserPage");
}

TEST_F(Associations, TheExplainedQuestionAndNoWritesNothing)
{
  // Only the answer No is queued, so the test also checks that nothing else asks for an answer.
  dialogs().answer(IDNO);
  EXPECT_TRUE(AddFileAssociations(nullptr, true, true));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  // The explained form of the question is recognized by the quoted menu item name in its content.
  EXPECT_NE(dialogs().shown()[0].content.find(u"'Add File ssociations to the Registry'"), std::u16string::npos);
  // After No, neither the registry classes nor the desktop Edit entry may exist.
  EXPECT_EQ(dumpClasses(), u"");
  EXPECT_FALSE(QFileInfo::exists(shell::desktopPaths().editEntry));
}

TEST_F(Associations, DesktopEntriesValidateAndListTheirVerbsTypes)
{
  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, false, false));
  const shell::DesktopPaths paths = shell::desktopPaths();
  // The entries go under the applications folder of the test's data home, not the real user's.
  EXPECT_TRUE(paths.editEntry.startsWith(dataHome() + "/applications/"));
  // When desktop-file-validate is not installed, the validation step is skipped and only the
  // content checks below run.
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  for (const QString& entry : {paths.editEntry, paths.validateEntry}) {
    if (!validator.isEmpty()) {
      QProcess check;
      check.start(validator, {entry});
      // Waits up to 120000 ms, two minutes, for the validator to finish.
      ASSERT_TRUE(check.waitForFinished(120000));
      EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    }
  }
  const QByteArray edit = readFile(paths.editEntry);
  const QByteArray validate = readFile(paths.validateEntry);
  EXPECT_EQ(desktopValue(edit, "Name"), "Edit with Velmora Lite");
  // The program is quoted whole and %F passes the chosen files.
  EXPECT_EQ(desktopValue(edit, "Exec"), "\"" + program() + "\" -o %F");
  // With NoDisplay set, the entries serve as file handlers only and do not appear as menu items.
  EXPECT_EQ(desktopValue(edit, "NoDisplay"), "true");
  EXPECT_EQ(desktopValue(validate, "Exec"), "\"" + program() + "\" -v %F");
  const QStringList editTypes = desktopValue(edit, "MimeType").split(';', Qt::SkipEmptyParts);
  const QStringList validateTypes = desktopValue(validate, "MimeType").split(';', Qt::SkipEmptyParts);
  EXPECT_TRUE(editTypes.contains("text/css"));
  EXPECT_TRUE(editTypes.contains("text/plain"));
  // Style sheets get only the Edit verb, as cssfile has in the registry table.
  EXPECT_FALSE(validateTypes.contains("text/css")) << "no Validate verb for style sheets";
  EXPECT_TRUE(validateTypes.contains("text/html"));
  // Server parsed pages are listed under the program's own MIME type.
  EXPECT_TRUE(validateTypes.contains("text/x-velmora-shtml"));
}

// Whatever the program's path holds, the entries validate and a launcher runs the program with
// the verb's option and the file.
TEST_F(Associations, EntriesForProgramPathsWithSpecialCharactersLaunch)
{
  // gio and desktop-file-validate are optional: without them, launching or validation is skipped
  // for every row.
  const QString gio = QStandardPaths::findExecutable("gio");
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  // throughEnv says whether the Exec line is expected to start with "/usr/bin/env"; in these rows
  // that holds only for the paths that contain "%".
  const struct {
    const char* name;
    QString folder;
    bool throughEnv;
  } rows[] = {
      {"plain", "plain", false},
      {"a percent sign", "100%done", true},
      {"a field code look-alike", "a%Fb", true},
      {"blanks, quotes, dollar and backslash", "sp ace\"q$x\\y", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString folder = path("prog") + "/" + row.folder;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/velmora-lite";
    const QString out = path("home") + "/launched.txt";
    // The output is removed first, so the wait below sees only what this row's launch writes.
    QFile::remove(out);
    writeFile(program, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + out.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    // An empty list means that no file failed to be written.
    EXPECT_TRUE(shell::InstallDesktopVerbs(program).isEmpty());
    const QString entry = shell::desktopPaths().editEntry;
    EXPECT_EQ(desktopValue(readFile(entry), "Exec").startsWith("/usr/bin/env "), row.throughEnv);
    if (!validator.isEmpty()) {
      QProcess check;
      check.start(validator, {entry});
      ASSERT_TRUE(check.waitForFinished(120000));
      EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    }
    // Without gio, the row ends after its Exec and validation checks.
    if (gio.isEmpty())
      continue;
    const QString page = path("home") + "/page.html";
    writeFile(page, "<p>x</p>\n");
    QProcess launch;
    launch.start(gio, {"launch", entry, page});
    ASSERT_TRUE(launch.waitForFinished(120000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
    // The launch can return before the program has written its file; 2400 tries of 50 ms each give
    // two minutes.
    for (int i = 0; i < 2400 && !QFileInfo::exists(out); ++i) // up to two minutes
      QThread::msleep(50);
    // The expected text is the Edit option followed by the page path.
    EXPECT_EQ(readFile(out), "-o|" + page.toUtf8() + "|");
  }
}

// mimeapps.list names only the entries that were written, and a list that cannot be read is not
// replaced: it is named among the files not written.
TEST_F(Associations, MimeappsNamesOnlyWrittenEntriesAndAnUnreadableListIsLeftAlone)
{
  const shell::DesktopPaths paths = shell::desktopPaths();
  // A folder at the Edit entry's path makes writing that entry fail while the Validate entry can
  // still be written.
  ASSERT_TRUE(QDir().mkpath(paths.editEntry)); // a folder where the Edit entry goes
  // InstallDesktopVerbs returns the paths it could not write, here only the Edit entry.
  EXPECT_EQ(shell::InstallDesktopVerbs(program()), QStringList{paths.editEntry});
  const QByteArray list = readFile(paths.mimeapps);
  EXPECT_TRUE(list.contains("velmora-lite-validate.desktop"));
  EXPECT_FALSE(list.contains("velmora-lite-edit.desktop")) << list.toStdString();
  // Removing the folder lets the Edit entry be written in the second part, so that only
  // mimeapps.list can fail there.
  ASSERT_TRUE(QDir(paths.editEntry).removeRecursively());

  // A link that leads nowhere readable (here: to itself).
  ASSERT_TRUE(QFile::remove(paths.mimeapps));
  // A link to itself cannot be followed to any file, so reading the list fails.
  ASSERT_TRUE(QFile::link(paths.mimeapps, paths.mimeapps));
  // Only mimeapps.list is reported: the list is not rewritten, and the entries themselves are
  // written.
  EXPECT_EQ(shell::InstallDesktopVerbs(program()), QStringList{paths.mimeapps});
  EXPECT_TRUE(QFileInfo(paths.mimeapps).isSymLink()) << "not replaced";
  // The list counts as something still left, since it could not be cleaned.
  EXPECT_TRUE(shell::DesktopVerbsLeft().contains(paths.mimeapps));
}

TEST_F(Associations, MimeappsKeepsEveryOtherLineAndOnlyAddsOurs)
{
  const QString list = configHome() + "/mimeapps.list";
  // An existing list with a default, an added association for the same type and an unrelated type.
  const QByteArray fixture = "[Default Applications]\ntext/html=browser.desktop;\n\n[Added Associations]\n"
                             "text/html=other-editor.desktop;\nimage/png=viewer.desktop;\n";
  writeFile(list, fixture);
  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, false, false));
  const QByteArray added = readFile(list);
  // Our names are appended after the existing handler on the text/html line, and the lines before
  // and after keep their bytes.
  EXPECT_TRUE(added.startsWith("[Default Applications]\ntext/html=browser.desktop;\n\n[Added Associations]\n"
                               "text/html=other-editor.desktop;velmora-lite-edit.desktop;velmora-lite-validate.desktop;\n"
                               "image/png=viewer.desktop;\n"))
      << added.toStdString();
  // A type the list did not have gets a new line naming only the Edit entry.
  EXPECT_TRUE(added.contains("\ntext/css=velmora-lite-edit.desktop;\n"));

  dialogs().answer(IDOK);
  EXPECT_TRUE(RemoveFileAssociations(nullptr, true));
  // Removal must give back the fixture byte for byte, blank line included.
  EXPECT_EQ(readFile(list), fixture);
}

TEST_F(Associations, TheSystemNamesOurTypeForServerParsedPages)
{
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  // The query below needs all three tools installed, so the test is skipped without them.
  if (xdgMime.isEmpty() || QStandardPaths::findExecutable("gio").isEmpty() ||
      QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "xdg-mime, gio or update-mime-database not installed";
  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, false, false));
  const QString page = path("home") + "/index.shtml";
  // The page holds a server side include directive.
  writeFile(page, "<!--#include virtual=\"x\" -->\n");
  QProcess query;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Fixing the desktop name keeps xdg-mime's answer from depending on the desktop the tests run
  // under.
  env.insert("XDG_CURRENT_DESKTOP", "GNOME");
  query.setProcessEnvironment(env);
  query.start(xdgMime, {"query", "filetype", page});
  ASSERT_TRUE(query.waitForFinished(120000));
  // The system must report the type from our installed MIME package, not a general HTML type.
  EXPECT_EQ(query.readAllStandardOutput().trimmed(), "text/x-velmora-shtml");
}

TEST_F(Associations, RemovingLeavesNothingOfOursAndKeepsTheRest)
{
  // A verb of another program under the same prog ID, which removal must keep.
  ASSERT_TRUE(WriteRegistryString(u"", u"notepad", vlm::HKEY_CURRENT_USER,
                                  u"Software\\Classes\\htmlfile\\shell\\open\\command"));
  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, false, false));
  dialogs().answer(IDOK);
  EXPECT_TRUE(RemoveFileAssociations(nullptr, true));
  EXPECT_EQ(dialogs().last().content, u"The Velmora Lite file associations were successfully removed from the registry.");
  // An empty report means no association of ours is left.
  EXPECT_EQ(AssociationsLeft(), u"");
  const std::u16string left = dumpClasses();
  // The search covers every prog ID, including those reached through secondary extensions.
  EXPECT_EQ(left.find(u"VLMLite"), std::u16string::npos) << "the verbs of .smi, .wml, .smil, .rt, .xht and .xhtml go too";
  EXPECT_NE(left.find(u"htmlfile\\shell\\open\\command = notepad"), std::u16string::npos);
  const shell::DesktopPaths paths = shell::desktopPaths();
  // The desktop entries and the MIME package must be gone as well.
  for (const QString& file : {paths.editEntry, paths.validateEntry, paths.mimePackage})
    EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(Associations, AFreshUserAddsAndRemovesWithoutAnyBox)
{
  {
    // Deleting the product key gives the state of a user who has never run the program; the store
    // is flushed and closed before adding starts.
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.DeleteKey(kProductKey));
    store.CloseKeyAndFlush();
  }
  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, false, false));
  // Only one box may appear: with the product key gone, adding must not show any further box.
  EXPECT_EQ(dialogs().shown().size(), 1u) << "only the question";
  // The commands name this program's own executable in its folder.
  EXPECT_NE(dumpClasses().find(u"\"" + programFolder() + u"/" + OwnExecutableName().toU16String() + u"\""),
            std::u16string::npos)
      << "this program";
  // "-x" removes without a result box and must not stop on a box either.
  EXPECT_TRUE(RemoveFileAssociations(nullptr, false));
  // Still one box: removal added none.
  EXPECT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(AssociationsLeft(), u"");
}

TEST_F(Associations, AFolderWhereOurEntryShouldBeIsNamedInTheNotAllBox)
{
  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, false, false));
  const QString entry = shell::desktopPaths().editEntry;
  // A folder replaces the Edit entry, so removal cannot delete it.
  ASSERT_TRUE(QFile::remove(entry));
  ASSERT_TRUE(QDir().mkpath(entry));
  dialogs().answer(IDOK);
  // Removal returns false when something of ours is left.
  EXPECT_FALSE(RemoveFileAssociations(nullptr, true));
  const TaskDialogSpec& box = dialogs().last();
  EXPECT_EQ(box.instruction, u"Not all associations removed.");
  EXPECT_EQ(box.title, u"Velmora: Status");
  // The expanded text of the box names only the path that was left.
  EXPECT_EQ(QString::fromStdU16String(box.expandedText), entry);
}

TEST_F(Associations, AFailedGroupGetsOneBoxAndIsCountedInTheSummary)
{
  // Only writes below cssfile keys fail, so exactly one group fails.
  RefusingRegistry refusing({u"cssfile"});
  // The answers are Yes to the question, OK to the css error box and OK to the summary.
  dialogs().answer(IDYES).answer(IDOK).answer(IDOK);
  EXPECT_TRUE(AddFileAssociations(nullptr, false, true));
  ASSERT_EQ(dialogs().shown().size(), 3u);
  // Box 1 is the single error of the css group; box 2 is the summary, which counts it.
  EXPECT_EQ(dialogs().shown()[1].content, u"An error occurred attempting to add the associations for css files.");
  EXPECT_EQ(dialogs().shown()[1].instruction, u"Error adding file associations.");
  EXPECT_EQ(dialogs().shown()[2].content,
            u"The Velmora file associations were successfully added to the registry.\n\nNOTE: 1 error occurred so not "
            u"all associations may have been added successfully.");
}

TEST_F(Associations, EveryGroupFailingGivesFourteenBoxesThenCouldNotBeAdded)
{
  // The empty text refuses every write, so every group fails.
  RefusingRegistry refusing({u""});
  dialogs().answer(IDYES);
  EXPECT_FALSE(AddFileAssociations(nullptr, false, true));
  // The expected 16 boxes are the question, 14 group errors and the final box.
  ASSERT_EQ(dialogs().shown().size(), 16u);
  for (size_t i = 1; i <= 14; ++i)
    EXPECT_EQ(dialogs().shown()[i].instruction, u"Error adding file associations.") << i;
  // Box 14 belongs to the last group, shtm.
  EXPECT_EQ(dialogs().shown()[14].content, u"An error occurred attempting to add the associations for shtm files.");
  // 78 is the length of the expected sentence, so only the first sentence is compared and any text
  // after it is not.
  EXPECT_EQ(dialogs().last().content.substr(0, 78),
            u"The Velmora file associations could not be added successfully to the registry.");
}

// The program paths are this program's: the stored install folder ("InstallDirV120") only says
// where the data is, and a missing program value is this program's own file.
TEST_F(Associations, ProgramPathIsThisProgramsWhateverTheStoredInstallFolderSays)
{
  StrStoreW name, path;
  // A folder with a trailing slash, a shared data folder and a folder that does not exist: the
  // program path must be the same for each.
  for (const std::u16string& stored : {programFolder() + u"/", std::u16string(u"/usr/share/velmora-lite"),
                                       std::u16string(u"/gone/elsewhere")}) {
    SCOPED_TRACE(QString::fromStdU16String(stored).toStdString());
    setProductValue(u"InstallDirV120", stored);
    // The value name EditorEXE asks for the editor's program.
    ASSERT_TRUE(GetPathFromRegistry(nullptr, name, path, u"EditorEXE", 0));
    EXPECT_EQ(std::u16string(path.getBuffer()), programFolder() + u"/velmora-lite");
  }
  deleteProductValue(u"InstallDirV120");
  // With both values removed, the answer must come from this process alone.
  deleteProductValue(u"ValidatorEXE");
  ASSERT_TRUE(GetPathFromRegistry(nullptr, name, path, u"ValidatorEXE", 0));
  EXPECT_EQ(std::u16string(path.getBuffer()), programFolder() + u"/" + OwnExecutableName().getBuffer())
      << "a missing program value is this program";
  EXPECT_TRUE(dialogs().shown().empty());

  // Without a root object the folder is the one this process runs from.
  dropRoot();
  ASSERT_TRUE(GetPathFromRegistry(nullptr, name, path, u"ValidatorEXE", 0));
  EXPECT_EQ(std::u16string(path.getBuffer()),
            QCoreApplication::applicationDirPath().toStdU16String() + u"/" + OwnExecutableName().getBuffer());
  EXPECT_TRUE(dialogs().shown().empty());

  // Only a value that is not a program name can be missing.
  EXPECT_FALSE(GetPathFromRegistry(nullptr, name, path, u"NoSuchValue", 0));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: GetPathFromRegistry() Failed");
  // The failure box must not send the user to a setup program.
  EXPECT_EQ(dialogs().last().content.find(u"setup program"), std::u16string::npos);
}

// The layout "cmake --install" makes: the program in bin/, the engine in lib/velmora-lite/, the
// data in share/velmora-lite/. The first run stores the data folder as the install folder; the
// desktop entries, the registry commands and the source viewer still name the program in bin/.
TEST_F(Associations, AnInstalledCopyRegistersItsProgramNotItsDataFolder)
{
  // Builds the bin, lib and share layout of an installed copy under a temporary prefix.
  const QString prefix = path("home") + "/prefix";
  for (const char* sub : {"/bin", "/lib/velmora-lite", "/share/velmora-lite/ParserSchemes"})
    ASSERT_TRUE(QDir().mkpath(prefix + sub));
  const QString program = prefix + "/bin/velmora-lite";
  writeFile(program, "#!/bin/sh\n");
  dropRoot();
  // The root built from the program path must find the data folder in share/velmora-lite.
  auto root = std::make_unique<prgclass>(&prg, ProgramStart{program.toStdU16String(), {}});
  ASSERT_EQ(root->installFolder.toU16String(), (prefix + "/share/velmora-lite").toStdU16String());
  // Loading the settings is the first run that stores the install folder.
  ASSERT_TRUE(LoadSettings());
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(kProductKey, false));
    StrStoreW stored;
    ASSERT_TRUE(store.ReadString(u"InstallDirV120", stored, 0));
    EXPECT_EQ(stored.toU16String(), (prefix + "/share/velmora-lite").toStdU16String());
    store.CloseKeyAndFlush();
  }

  dialogs().answer(IDYES);
  ASSERT_TRUE(AddFileAssociations(nullptr, true, false));
  const shell::DesktopPaths paths = shell::desktopPaths();
  // The desktop entries name the program in bin/, not the stored install folder.
  EXPECT_EQ(desktopValue(readFile(paths.editEntry), "Exec"), "\"" + program + "\" -o %F");
  EXPECT_EQ(desktopValue(readFile(paths.validateEntry), "Exec"), "\"" + program + "\" -v %F");
  const std::u16string classes = dumpClasses();
  EXPECT_NE(classes.find(u"htmlfile\\shell\\EditVLMLite\\command = \"" + program.toStdU16String() + u"\"  -o"),
            std::u16string::npos)
      << QString::fromStdU16String(classes).toStdString();
  // The data folder must not appear anywhere in the registry classes.
  EXPECT_EQ(classes.find(u"share/velmora-lite"), std::u16string::npos);

  dialogs().answer(100).answer(IDOK);  // Open in Editor
  MakeIESourceViewer(nullptr, true);
  vlm::reg::Value viewer;
  // The source viewer's default value, read from the local machine root, must be the program in
  // bin/.
  ASSERT_EQ(vlm::reg::readValue(vlm::HKEY_LOCAL_MACHINE, vlm::reg::splitKeyPath(kViewSourceEditorName), u"", viewer),
            vlm::ERROR_SUCCESS);
  EXPECT_EQ(viewer.text, program.toStdU16String());
}

// A program path with both "%" and "=" cannot go into a desktop entry (the env form its "%" needs
// would take it for a variable): no entry is written and the summary names the path.
TEST_F(Associations, AProgramPathWithPercentAndEqualsGetsNoEntryAndIsNamed)
{
  // The folder name has both "%" and "=".
  const QString folder = path("home") + "/100%=done";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString program = folder + "/velmora-lite";
  dropRoot();
  auto root = std::make_unique<prgclass>(&prg, ProgramStart{program.toStdU16String(), {}});
  // The answers are Yes to the question, OK to the error box and OK to the summary.
  dialogs().answer(IDYES).answer(IDOK).answer(IDOK);
  EXPECT_TRUE(AddFileAssociations(nullptr, false, true));
  ASSERT_EQ(dialogs().shown().size(), 3u);
  // The path appears quoted and in parentheses in the error box and the summary.
  const std::u16string named = u"(\"" + program.toStdU16String() + u"\")";
  EXPECT_EQ(dialogs().shown()[1].instruction, u"Error adding file associations.");
  EXPECT_NE(dialogs().shown()[1].content.find(named), std::u16string::npos) << "the path is named";
  const TaskDialogSpec& summary = dialogs().last();
  EXPECT_EQ(summary.title, u"Velmora: Success");
  EXPECT_NE(summary.content.find(u"NOTE: 1 error occurred so not all associations may have been added successfully."),
            std::u16string::npos);
  EXPECT_NE(summary.content.find(named), std::u16string::npos);
  const shell::DesktopPaths paths = shell::desktopPaths();
  EXPECT_FALSE(QFileInfo::exists(paths.editEntry));
  EXPECT_FALSE(QFileInfo::exists(paths.validateEntry));
  // Since neither entry was written, mimeapps.list must not name either of them.
  EXPECT_FALSE(readFile(paths.mimeapps).contains("velmora-lite"));
  // The registry verbs quote the path whole and are written.
  EXPECT_NE(dumpClasses().find(u"\"" + program.toStdU16String() + u"\"  -o"), std::u16string::npos);
}

// The entries' writer itself refuses such a path, whoever calls it: nothing is written that a
// launcher would run as "env" with the wrong arguments, and both entries count as failed with
// the reason naming the path.
TEST_F(Associations, TheDesktopWriterRefusesAProgramPathWithPercentAndEquals)
{
  // The folder is never created: the writer must refuse the path before it touches any file.
  const QString program = path("home") + "/a%=b/velmora-lite";
  const shell::DesktopPaths paths = shell::desktopPaths();
  const QStringList failed = shell::InstallDesktopVerbs(program);
  ASSERT_EQ(failed.size(), 2);
  // One failure line for each entry, Edit first, each starting with the entry's path.
  EXPECT_TRUE(failed[0].startsWith(paths.editEntry)) << failed[0].toStdString();
  EXPECT_TRUE(failed[1].startsWith(paths.validateEntry)) << failed[1].toStdString();
  for (const QString& line : failed)
    EXPECT_TRUE(line.contains("\"" + program + "\"")) << line.toStdString();
  EXPECT_FALSE(QFileInfo::exists(paths.editEntry));
  EXPECT_FALSE(QFileInfo::exists(paths.validateEntry));
  // The MIME package is not written either when both entries are refused.
  EXPECT_FALSE(QFileInfo::exists(paths.mimePackage));
  EXPECT_FALSE(readFile(paths.mimeapps).contains("velmora-lite"));
  // The lower-level text builder itself returns no text for such a path, whatever file name, verb
  // or types it is given.
  EXPECT_TRUE(vlm::desktop::desktopEntryText({"velmora-lite-edit.desktop", "Edit", program, "-o", {"text/html"}}).isEmpty());
}

} // namespace
