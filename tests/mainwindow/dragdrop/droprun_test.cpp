// The run over dropped files without a window: the order of tool, validator and pause, the
// failure questions, the status item, and which dropped items are taken.
#include "app/appenv.h"

#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "app/tools/dragdroptoolform.h"
#include "mainwindow/dragdrop/droprun.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <map>

namespace {

// OnDropFiles runs against fake services. Each call is recorded in calls as a letter and the
// file's number, for example " T2" for the tool on f2.html, " P" for a pause and " C" for the disk
// check. A test can then compare the whole sequence as one string.
class DropRun : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    // Both actions are on and no tool dialog is asked. runTool checks that the tool id it is given
    // is toolId 11.
    config.Flags40 = kDropUseTool | kDropUseValidator;
    tools.flags = 0;  // no tool dialog unless a test asks for it
    tools.toolId = 11;
  }

  // Files named f1.html ... fn.html; the calls are recorded by their number.
  static std::vector<std::u16string> files(int n)
  {
    std::vector<std::u16string> paths;
    for (int i = 1; i <= n; ++i)
      paths.push_back(u"/pages/f" + QString::number(i).toStdU16String() + u".html");
    return paths;
  }
  std::string number() const
  {
    const QString name = QString::fromStdU16String(current);
    // The number is taken from the current path: "/pages/f12.html" gives "f12.html", then
    // "12.html", then "12". This only reads correctly for names of the form f<n>.html.
    return name.section(u'/', -1).mid(1).section(u'.', 0, 0).toStdString();
  }

  DropRunServices services()
  {
    DropRunServices s;
    s.config = &config;
    s.tools = &tools;
    s.statusItemText = [this] { return status; };
    s.setStatusItemText = [this](const std::u16string& text) { status = text; };
    s.setCurrentPath = [this](const std::u16string& path) { current = path; };
    // The tool and validator fail with -3 when fail holds their letter and the current file's
    // number, and return 0 otherwise.
    s.runTool = [this](int32_t tool) {
      EXPECT_EQ(tool, tools.toolId);
      calls += " T" + number();
      return fail.count("T" + number()) ? -3 : 0;
    };
    s.validate = [this] {
      calls += " V" + number();
      // The status text is kept as it stands when validation starts, so tests can see the run's
      // counter. duringValidation then lets a test change the status or start a nested drop.
      statusDuringValidation.push_back(status);
      if (duringValidation)
        duringValidation();
      return fail.count("V" + number()) ? -3 : 0;
    };
    s.noPauseFlag = [this] { return flag1003; };
    s.pause = [this](int ms) {
      // Every pause is expected to be 1500 ms.
      EXPECT_EQ(ms, 1500);
      calls += " P";
    };
    s.toolDialog = [this] {
      calls += " D";
      // The answer 1 lets the drop go on; the tests expect 2 to end it after " D".
      return toolDialogAnswer;
    };
    s.checkOnDisk = [this] { calls += " C"; };
    return s;
  }

  bool run(const std::vector<std::u16string>& paths)
  {
    // Each run builds fresh services over the same fixture state.
    DropRunServices s = services();
    return OnDropFiles(paths, s);
  }

  prgconfigclass config;
  toolsclass tools;
  std::string calls;
  // The status starts as "Ready" so tests can see whether a run gives it back.
  std::u16string status = u"Ready";
  std::u16string current;
  std::vector<std::u16string> statusDuringValidation;
  std::map<std::string, bool> fail;
  int flag1003 = 0;
  int toolDialogAnswer = 1;
  std::function<void()> duringValidation;
};

// Pauses come only between files, never after the last. The engine flag removes them, and the tool
// alone never pauses. Every run that reaches a file ends with " C".
TEST_F(DropRun, ToolValidatorAndPauseRunInOrder)
{
  const struct {
    const char* what;
    uint32_t actions;
    int flag1003;
    int files;
    const char* calls;
  } rows[] = {
    {"both, pause between files, none after the last", kDropUseTool | kDropUseValidator, 0, 3,
     " T1 V1 P T2 V2 P T3 V3 C"},
    {"engine flag 1003 set: no pauses", kDropUseTool | kDropUseValidator, 1, 3, " T1 V1 T2 V2 T3 V3 C"},
    {"validator only", kDropUseValidator, 0, 2, " V1 P V2 C"},
    {"tool only: no pause", kDropUseTool, 0, 3, " T1 T2 T3 C"},
    {"one file", kDropUseTool | kDropUseValidator, 0, 1, " T1 V1 C"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    calls.clear();
    config.Flags40 = row.actions;
    flag1003 = row.flag1003;
    // calls is cleared for each row; the other fixture state carries over from the row before.
    EXPECT_TRUE(run(files(row.files)));
    EXPECT_EQ(calls, row.calls);
  }
  EXPECT_TRUE(dialogs().shown().empty());
}

// A failure asks Yes/No about going on, except on the last file, where only OK is offered. With
// Yes, the file whose tool failed is still validated.
TEST_F(DropRun, AFailedStepAsksWhetherToGoOnExceptOnTheLastFile)
{
  const struct {
    const char* what;
    const char* failing;
    int files;
    int answer;  // 0: no question expected
    const char* calls;
    const char16_t* caption;
    const char16_t* title;
    const char16_t* sentence;
    int failedFile;
  } rows[] = {
    {"tool fails on 2 of 3, Yes: validator and the rest go on", "T2", 3, IDYES, " T1 V1 P T2 V2 P T3 V3 C",
     u"Velmora: Error Using Tool On Dropped File", u"Continue processing?",
     u"An error occurred attempting to use the tool on the document", 2},
    {"tool fails on 2 of 3, No: nothing more", "T2", 3, IDNO, " T1 V1 P T2 C",
     u"Velmora: Error Using Tool On Dropped File", u"Continue processing?",
     u"An error occurred attempting to use the tool on the document", 2},
    {"tool fails on the only file: no validation", "T1", 1, 0, " T1 C", u"Velmora: Error Using Tool On Dropped File",
     u"Error using tool.", u"An error occurred attempting to use the tool on the document", 1},
    {"validator fails on the last file", "V2", 2, 0, " T1 V1 P T2 V2 C",
     u"Velmora: Error Using Validator On Dropped File", u"Error validating document.",
     u"An error occurred attempting to validate the document", 2},
    {"validator fails on 1 of 2, No", "V1", 2, IDNO, " T1 V1 C", u"Velmora: Error Using Validator On Dropped File",
     u"Continue processing?", u"An error occurred attempting to validate the document", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    calls.clear();
    // Only the one named step fails in each row.
    fail = {{row.failing, true}};
    // An answer is queued only for rows that expect a question, and all answers must be used by
    // the end.
    if (row.answer)
      dialogs().answer(row.answer);
    const size_t before = dialogs().shown().size();
    run(files(row.files));
    EXPECT_EQ(calls, row.calls);
    ASSERT_EQ(dialogs().shown().size(), before + 1);
    const TaskDialogSpec& box = dialogs().last();
    EXPECT_EQ(box.title, row.caption);
    EXPECT_EQ(box.instruction, row.title);
    // The content is the sentence, the failing path in quotes and a period. When a question is
    // asked, a blank line and the question follow.
    std::u16string content = std::u16string(row.sentence) + u" \"" + files(row.files)[row.failedFile - 1] + u"\".";
    if (row.answer)
      content += u"\n\nDo you want to continue processing the rest of the dropped files?";
    EXPECT_EQ(box.content, content);
    EXPECT_EQ(box.icon, TaskDialogIcon::error);
    EXPECT_EQ(box.buttonIds(), row.answer ? std::vector<int>({IDYES, IDNO}) : std::vector<int>({IDOK}));
  }
  EXPECT_EQ(dialogs().pending(), 0u);
}

TEST_F(DropRun, NothingRunsWithoutAnActionOrWhenTheToolDialogIsCancelled)
{
  // With no action set, nothing runs and a single information box is shown.
  config.Flags40 = 0;
  run(files(2));
  EXPECT_EQ(calls, "");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Need to specify drag and drop action.");
  EXPECT_EQ(dialogs().last().title, u"Velmora: Drag And Drop Action Not Specified");
  EXPECT_EQ(dialogs().last().icon, TaskDialogIcon::information);

  // Asked on each drop: Cancel ends the drop, OK runs it with the tool chosen in the dialog.
  config.Flags40 = kDropUseTool | kDropUseValidator;
  // With the ask bit set, the tool dialog comes before any file. The answer 2 ends the drop after
  // " D" alone.
  tools.flags = kToolsAskOnDrop;
  toolDialogAnswer = 2;
  run(files(2));
  EXPECT_EQ(calls, " D");
  calls.clear();
  toolDialogAnswer = 1;
  run(files(1));
  EXPECT_EQ(calls, " D T1 V1 C");
  // Without the tool the dialog is not asked for.
  calls.clear();
  config.Flags40 = kDropUseValidator;
  run(files(1));
  EXPECT_EQ(calls, " V1 C");
  // A drop that left no file (only folders or addresses) asks nothing and runs nothing.
  calls.clear();
  config.Flags40 = kDropUseTool;
  const size_t boxes = dialogs().shown().size();
  // An empty list returns false and shows no box, even when no action is set.
  EXPECT_FALSE(run({}));
  EXPECT_EQ(calls, "");
  EXPECT_EQ(dialogs().shown().size(), boxes);
  config.Flags40 = 0;
  EXPECT_FALSE(run({}));
  EXPECT_EQ(dialogs().shown().size(), boxes) << "not even the missing-action box";
}

TEST_F(DropRun, TheStatusItemCountsTheFilesAndKeepsTheValidatorsLastWord)
{
  config.Flags40 = kDropUseValidator;
  flag1003 = 1;
  std::vector<std::u16string> paths = files(5);
  // The second path is in another folder, and the counter shows only its file name: "[2<>5]
  // index.html".
  paths[1] = u"/site/sub/index.html";
  // The validator writes its own status, and the run leaves the last file's text in place.
  duringValidation = [this] { status = u"counts of " + current; };
  run(paths);
  ASSERT_EQ(statusDuringValidation.size(), 5u);
  EXPECT_EQ(statusDuringValidation[0], u"[1<>5] f1.html");
  EXPECT_EQ(statusDuringValidation[1], u"[2<>5] index.html");
  EXPECT_EQ(statusDuringValidation[4], u"[5<>5] f5.html");
  // What the last validation said is what the user sees after the run.
  EXPECT_EQ(status, u"counts of /pages/f5.html");

  // The tool alone gives the status item its text back.
  config.Flags40 = kDropUseTool;
  status = u"Ready";
  run(files(2));
  EXPECT_EQ(status, u"Ready");
}

TEST_F(DropRun, ADropDuringARunIsRefusedAndTheRunKeepsItsFiles)
{
  std::vector<std::u16string> seen;
  bool nested = true;
  // While f1.html is being validated, a second drop is started. It returns false, and the outer
  // run still validates both of its own files. Afterwards no run is active.
  duringValidation = [&] {
    seen.push_back(current);
    if (current == files(2)[0]) {
      DropRunServices other = services();
      nested = OnDropFiles({u"/elsewhere/other.html"}, other);
    }
  };
  flag1003 = 1;
  config.Flags40 = kDropUseValidator;
  EXPECT_TRUE(run(files(2)));
  EXPECT_FALSE(nested);
  EXPECT_EQ(seen, files(2));
  EXPECT_FALSE(DropRunActive());
}

TEST_F(DropRun, OnlyLocalFilesAreTakenWholeFromTheDrop)
{
  QDir home(path("home"));
  ASSERT_TRUE(home.mkpath("folder"));
  // A path of more than 255 UTF-16 units with non-ASCII names (each name under the byte limit).
  QString deep = path("home");
  const QString part = QString::fromUtf16(u"Ünïcødé-ページ-") + QString(40, u'x');
  // Parts are added until the path passes 300 UTF-16 units, with each name kept short.
  while (deep.size() < 300)
    deep += "/" + part;
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString longFile = deep + QString::fromUtf16(u"/ファイル.html");
  QFile out(longFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<p>x</p>");
  out.close();
  ASSERT_GT(longFile.size(), 300);

  QMimeData data;
  // A folder, a web address, the long local file and a missing file are dropped together. Only the
  // existing local file is taken, with its path intact.
  data.setUrls({QUrl::fromLocalFile(path("home") + "/folder"), QUrl("http://example.com/page.html"),
                QUrl::fromLocalFile(longFile), QUrl::fromLocalFile(path("home") + "/missing.html")});
  const std::vector<std::u16string> taken = DroppedLocalFiles(data);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0], longFile.toStdU16String());

  config.Flags40 = kDropUseValidator;
  run(taken);
  // The whole long path reaches setCurrentPath, while the status counter shows only the file's
  // name.
  EXPECT_EQ(current, longFile.toStdU16String());
  ASSERT_EQ(statusDuringValidation.size(), 1u);
  EXPECT_EQ(statusDuringValidation[0], u"[1<>1] " + QString::fromUtf16(u"ファイル.html").toStdU16String());
}

} // namespace
