// The store files written once per change set, merged with other processes' changes, and kept
// safe from crashes, damage, deep keys, huge files and paths that are not regular files.
#include "platform/base/settings/registry.h"
#include "platform/base/settings/registrystore.h"
#include "platform/base/settings/settingstext.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vlm;
using namespace vlm::reg;
using vlmtest::TempSettingsFolders;

namespace {

const std::u16string kKey = u"Software\\Corvanel\\Test";

// Counts the replacements of each store file and may stop the process at one of them.
struct WriteLog {
  std::map<std::string, int> replaced;
  std::string killAt;          // path
  StoreWriteStage killStage{}; // when
  int killAfter = 0;           // this many earlier replacements of that path are let through
};
WriteLog* writeLog = nullptr;

void logWrite(const std::string& path, StoreWriteStage stage)
{
  if (!writeLog) return;
  if (path == writeLog->killAt && stage == writeLog->killStage && writeLog->replaced[path] == writeLog->killAfter)
    ::raise(SIGKILL);
  if (stage == StoreWriteStage::replaced) ++writeLog->replaced[path];
}

class CountedWrites {
public:
  CountedWrites()
  {
    writeLog = &log;
    setStoreWriteHook(&logWrite);
  }
  ~CountedWrites()
  {
    setStoreWriteHook(nullptr);
    writeLog = nullptr;
  }
  int of(const std::string& path) { return log.replaced[path]; }
  WriteLog log;
};

// Problems the store reports, in place of the window.
std::vector<std::string>* problems = nullptr;
void recordProblem(const std::string& text, const std::string&)
{
  if (problems) problems->push_back(text);
}
class ProblemLog {
public:
  ProblemLog()
  {
    problems = &texts;
    setStoreProblemReporter(&recordProblem);
  }
  ~ProblemLog()
  {
    setStoreProblemReporter(nullptr);
    problems = nullptr;
  }
  std::vector<std::string> texts;
};

// The values of one key as the file on disk holds them (text as stored: "sz:..." / "dword:...").
std::optional<std::map<std::u16string, std::u16string>> keyOnDisk(const std::string& file, const std::u16string& key)
{
  const ParsedSettings parsed = parseSettingsText(TempSettingsFolders::readFile(file));
  EXPECT_TRUE(parsed.damage.empty());
  std::optional<std::map<std::u16string, std::u16string>> values;
  for (const auto& s : parsed.sections)
    if (equalsNoCase(s.name, key)) {
      if (!values) values.emplace();
      for (const auto& e : s.entries) (*values)[e.name] = e.value;
    }
  return values;
}

Value text(const std::u16string& name, const std::u16string& t)
{
  Value v;
  v.name = name;
  v.type = REG_SZ;
  v.text = t;
  return v;
}

Value number(const std::u16string& name, DWORD n)
{
  Value v;
  v.name = name;
  v.type = REG_DWORD;
  v.number = n;
  return v;
}

const KeyPath kPath = splitKeyPath(kKey);

} // namespace

TEST(StoreChangeSet, ChangesOfASetAreWrittenOnceWhenTheOutermostSetEnds)
{
  TempSettingsFolders dirs;
  CountedWrites writes;
  {
    StoreChangeSet outer;
    {
      StoreChangeSet inner;
      ASSERT_EQ(createKey(HKEY_CURRENT_USER, kPath), ERROR_SUCCESS);
      for (DWORD i = 0; i < 100; ++i)
        ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"N" + fromUtf8(std::to_string(i)), i)), ERROR_SUCCESS);
      ASSERT_EQ(deleteValue(HKEY_CURRENT_USER, kPath, u"N0"), ERROR_SUCCESS);
      ASSERT_EQ(renameValue(HKEY_CURRENT_USER, kPath, u"N1", u"One"), ERROR_SUCCESS);
      EXPECT_TRUE(inner.end());
    }
    EXPECT_EQ(writes.of(dirs.userHive()), 0);
    Value v; // the process sees its changes before they are written
    EXPECT_EQ(readValue(HKEY_CURRENT_USER, kPath, u"one", v), ERROR_SUCCESS);
    EXPECT_TRUE(outer.end());
  }
  EXPECT_EQ(writes.of(dirs.userHive()), 1);
  const auto key = keyOnDisk(dirs.userHive(), kKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 99u);
  EXPECT_EQ(key->count(u"N0"), 0u);
  EXPECT_EQ(key->at(u"One"), u"dword:1");
  EXPECT_EQ(key->at(u"N99"), u"dword:99");
  struct stat st {};
  ASSERT_EQ(::stat(dirs.userHive().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Outside any set each change is written at once, and an idle flush writes what a set holds.
  ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"Alone", 1)), ERROR_SUCCESS);
  EXPECT_EQ(writes.of(dirs.userHive()), 2);
  beginStoreChangeSet();
  ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"Idle", 1)), ERROR_SUCCESS);
  EXPECT_TRUE(storeChangesPending());
  EXPECT_TRUE(flushStoreChanges());
  EXPECT_EQ(writes.of(dirs.userHive()), 3);
  EXPECT_TRUE(endStoreChangeSet());
  EXPECT_EQ(writes.of(dirs.userHive()), 3);
  EXPECT_EQ(keyOnDisk(dirs.userHive(), kKey)->count(u"Idle"), 1u);
}

// Another process replaces the file while this one's set is open: its values stay, and what this
// set deleted or renamed is not brought back.
TEST(StoreChangeSet, TheMergeKeepsOtherWritersValuesAndThisSetsDeletionsAndRenames)
{
  TempSettingsFolders dirs;
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, kPath), ERROR_SUCCESS);
  for (const char16_t* name : {u"A", u"B", u"C"})
    ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, text(name, u"old")), ERROR_SUCCESS);
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, splitKeyPath(kKey + u"\\Gone")), ERROR_SUCCESS);
  {
    StoreChangeSet set;
    ASSERT_EQ(deleteValue(HKEY_CURRENT_USER, kPath, u"A"), ERROR_SUCCESS);
    ASSERT_EQ(renameValue(HKEY_CURRENT_USER, kPath, u"B", u"B2"), ERROR_SUCCESS);
    ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, text(u"C", u"mine")), ERROR_SUCCESS);
    ASSERT_EQ(deleteKey(HKEY_CURRENT_USER, splitKeyPath(kKey + u"\\Gone"), true), ERROR_SUCCESS);
    // The other process: it still has A, B and the subkey, changes C and adds D.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string theirs = "[Software\\Corvanel\\Test]\nA=sz:old\nB=sz:old\nC=sz:theirs\nD=sz:theirs\n"
                                 "[Software\\Corvanel\\Test\\Gone]\n";
      std::string error;
      ::_exit(writeFileAtomic(dirs.userHive(), theirs, 0600, false, &error) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto key = keyOnDisk(dirs.userHive(), kKey);
  ASSERT_TRUE(key);
  const std::map<std::u16string, std::u16string> expected{{u"B2", u"sz:old"}, {u"C", u"sz:mine"}, {u"D", u"sz:theirs"}};
  EXPECT_EQ(*key, expected);
  EXPECT_FALSE(keyOnDisk(dirs.userHive(), kKey + u"\\Gone"));
}

// A process killed between two sets, or while writing the second, leaves a whole file holding the
// first set (or, once the second replaced it, the second).
TEST(StoreChangeSet, AProcessKilledBetweenOrDuringSetsLeavesAWholeFile)
{
  struct Case {
    const char* name;
    bool killInsideWriter;
    StoreWriteStage stage;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"killed before the second set ends", false, {}, u"dword:1"},
      {"killed with the second set's temporary file written", true, StoreWriteStage::written, u"dword:1"},
      {"killed right after the second set replaced the file", true, StoreWriteStage::replaced, u"dword:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempSettingsFolders dirs;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CountedWrites writes;
      {
        StoreChangeSet first;
        createKey(HKEY_CURRENT_USER, kPath);
        writeValue(HKEY_CURRENT_USER, kPath, number(u"Set", 1));
        writeValue(HKEY_CURRENT_USER, kPath, number(u"First", 1));
      }
      if (c.killInsideWriter) {
        writes.log.killAt = dirs.userHive();
        writes.log.killStage = c.stage;
        writes.log.killAfter = 1; // the first set's replacement goes through
      }
      beginStoreChangeSet();
      writeValue(HKEY_CURRENT_USER, kPath, number(u"Set", 2));
      deleteValue(HKEY_CURRENT_USER, kPath, u"First");
      if (!c.killInsideWriter) ::raise(SIGKILL);
      endStoreChangeSet();
      ::_exit(3); // the kill did not happen
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const auto key = keyOnDisk(dirs.userHive(), kKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->at(u"Set"), c.expected);
    EXPECT_EQ(key->count(u"First"), std::u16string(c.expected) == u"dword:1" ? 1u : 0u);
    // The next write clears what the killed writer left behind.
    ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"Next", 1)), ERROR_SUCCESS);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dirs.userHive()).parent_path()))
      EXPECT_EQ(entry.path().filename().string().find("user.reg.tmp"), std::string::npos) << entry.path();
  }
}

TEST(StoreFiles, DeepKeysAreDamageNotAStackOverflow)
{
  TempSettingsFolders dirs;
  ProblemLog log;
  std::string deep = "[";
  for (int i = 0; i < 20000; ++i) deep += i ? "\\k" : "k";
  const std::string original = "; hive\n[Software\\Corvanel\\Test]\nKept=dword:5\n\n" + deep + "]\nX=dword:1\n";
  TempSettingsFolders::writeFile(dirs.userHive(), original);
  Value v;
  ASSERT_EQ(readValue(HKEY_CURRENT_USER, kPath, u"Kept", v), ERROR_SUCCESS);
  EXPECT_EQ(v.number, 5u);
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_NE(log.texts[0].find(".bad"), std::string::npos);
  // Keys deeper than the store keeps are not made either.
  EXPECT_NE(createKey(HKEY_CURRENT_USER, KeyPath(600, u"k")), ERROR_SUCCESS);
  ASSERT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"New", 1)), ERROR_SUCCESS);
  EXPECT_EQ(TempSettingsFolders::readFile(dirs.userHive() + ".bad"), original);
  EXPECT_EQ(keyOnDisk(dirs.userHive(), kKey)->size(), 2u);
}

TEST(StoreFiles, TwentyThousandValuesInOneKeyLoadAndKeepTheirOrder)
{
  TempSettingsFolders dirs;
  std::string hive = "[Software\\Corvanel\\Test]\n";
  for (int i = 0; i < 20000; ++i) hive += "Value" + std::to_string(i) + "=dword:" + std::to_string(i) + "\n";
  TempSettingsFolders::writeFile(dirs.userHive(), hive);
  Value v;
  ASSERT_EQ(readValue(HKEY_CURRENT_USER, kPath, u"VALUE19999", v), ERROR_SUCCESS);
  EXPECT_EQ(v.number, 19999u);
  const auto names = valueNames(HKEY_CURRENT_USER, kPath);
  ASSERT_EQ(names.size(), 20000u);
  EXPECT_EQ(names[12345], u"Value12345");
}

TEST(StoreFiles, AFileAboveTheSizeLimitIsKeptAsideAndTheDefaultsAreUsed)
{
  TempSettingsFolders dirs;
  ProblemLog log;
  TempSettingsFolders::writeFile(dirs.userHive(), "[Software\\Corvanel\\Test]\nBig=dword:1\n");
  std::filesystem::resize_file(dirs.userHive(), kStoreFileSizeLimit + 1);
  Value v;
  EXPECT_EQ(readValue(HKEY_CURRENT_USER, kPath, u"Big", v), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(log.texts.size(), 1u);
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, kPath), ERROR_SUCCESS);
  EXPECT_EQ(std::filesystem::file_size(dirs.userHive() + ".bad"), static_cast<uintmax_t>(kStoreFileSizeLimit + 1));
  EXPECT_TRUE(keyOnDisk(dirs.userHive(), kKey));
}

// Whatever stands at user.reg that is not a regular file is neither waited on nor written over.
TEST(StoreFiles, PathsThatAreNotRegularFilesAreRefusedWithAMessage)
{
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    bool refused;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, true},
      {"symlink to a FIFO",
       [](const std::string& p) {
         ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0600), 0);
         std::filesystem::create_symlink(p + ".fifo", p);
       },
       true},
      {"symlink to a regular file",
       [](const std::string& p) {
         TempSettingsFolders::writeFile(p + ".real", "[Software\\Corvanel\\Test]\nOld=dword:1\n");
         std::filesystem::create_symlink(p + ".real", p);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempSettingsFolders dirs;
    ProblemLog log;
    std::filesystem::create_directories(std::filesystem::path(dirs.userHive()).parent_path());
    c.make(dirs.userHive());
    const auto typeBefore = std::filesystem::symlink_status(dirs.userHive()).type();
    // This would hang for good if the FIFO were opened blocking.
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, kPath), ERROR_SUCCESS);
    EXPECT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"New", 1)), ERROR_SUCCESS);
    EXPECT_EQ(log.texts.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(std::filesystem::symlink_status(dirs.userHive()).type(), typeBefore);
      Value v; // the run goes on with its changes in memory
      EXPECT_EQ(readValue(HKEY_CURRENT_USER, kPath, u"New", v), ERROR_SUCCESS);
    } else {
      EXPECT_EQ(keyOnDisk(dirs.userHive(), kKey)->size(), 2u);
    }
  }
}

// A hive the user cannot read is never written over: the run uses the defaults and says so. As
// root every file is readable, so the check runs in a child that gives up root.
TEST(StoreFiles, AnUnreadableHiveIsNeverWrittenOver)
{
  TempSettingsFolders dirs;
  const std::string original = "[Software\\Corvanel\\Test]\nKept=dword:7\n";
  TempSettingsFolders::writeFile(dirs.userHive(), original);
  ::chmod(dirs.userHive().c_str(), 0);
  const uid_t nobody = 65534;
  if (::geteuid() == 0)
    for (const std::string& p : {dirs.root, dirs.root + "/config", dirs.root + "/config/velmora-lite"}) {
      ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
    }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(10);
    ProblemLog log;
    Value v;
    if (readValue(HKEY_CURRENT_USER, kPath, u"Kept", v) != ERROR_FILE_NOT_FOUND) ::_exit(11);
    {
      StoreChangeSet set;
      if (createKey(HKEY_CURRENT_USER, kPath) != ERROR_SUCCESS) ::_exit(12);
      if (writeValue(HKEY_CURRENT_USER, kPath, number(u"New", 1)) != ERROR_SUCCESS) ::_exit(13);
      if (!set.end()) ::_exit(14);
    }
    if (log.texts.size() != 1 || log.texts[0].find("default settings") == std::string::npos) ::_exit(15);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::chmod(dirs.userHive().c_str(), 0600);
  EXPECT_EQ(TempSettingsFolders::readFile(dirs.userHive()), original);
  EXPECT_FALSE(std::filesystem::exists(dirs.userHive() + ".bad"));
}

// A lock that another editor of the user never gives back (stopped in a debugger, Ctrl+Z) costs
// a bounded wait: the change stays in memory, the user is told once, and the next write after the
// lock is free carries every change kept so far.
TEST(StoreFiles, ALockHeldElsewhereDelaysTheWriteButLosesNothing)
{
  TempSettingsFolders dirs;
  TempSettingsFolders::writeFile(dirs.userHive(), "[Software\\Corvanel\\Test]\nKept=dword:7\n");
  ProblemLog log;
  struct ShortWait {
    ShortWait() { setStoreLockWaitMs(300); }
    ~ShortWait() { setStoreLockWaitMs(-1); }
  } shortWait;
  const int holder = ::open((dirs.userHive() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0); // another open file: it conflicts with ours like another process's
  EXPECT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"First", 1)), ERROR_WRITE_FAULT);
  EXPECT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"Second", 2)), ERROR_WRITE_FAULT);
  ASSERT_EQ(log.texts.size(), 1u) << "told once while the lock stays held";
  EXPECT_NE(log.texts[0].find("stayed locked"), std::string::npos) << log.texts[0];
  EXPECT_NE(log.texts[0].find("kept"), std::string::npos) << log.texts[0];
  EXPECT_FALSE(keyOnDisk(dirs.userHive(), kKey)->count(u"First"));
  Value v;
  EXPECT_EQ(readValue(HKEY_CURRENT_USER, kPath, u"First", v), ERROR_SUCCESS) << "the change lives on in memory";

  ::flock(holder, LOCK_UN);
  ::close(holder);
  EXPECT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"Third", 3)), ERROR_SUCCESS);
  const auto key = keyOnDisk(dirs.userHive(), kKey);
  ASSERT_TRUE(key);
  for (const char16_t* name : {u"Kept", u"First", u"Second", u"Third"})
    EXPECT_TRUE(key->count(name)) << toUtf8(name);
}

namespace {

// The bounds the store asked to wait for a lock held elsewhere; every wait ends with the lock
// still held, at once.
std::vector<int> lockWaits;
bool recordWaitAndStayLocked(int, int, int waitMs)
{
  lockWaits.push_back(waitMs);
  errno = EWOULDBLOCK;
  return false;
}

struct RecordedLockWaits {
  RecordedLockWaits()
  {
    lockWaits.clear();
    setLockWaiter(&recordWaitAndStayLocked);
  }
  ~RecordedLockWaits() { setLockWaiter(nullptr); }
};

} // namespace

// A lock that stays held costs the first change one full wait; the changes after it try only
// briefly, so three values do not freeze the window three times. The shut-down's writes wait in
// full once more: they write every kept change when the lock is free by then, and otherwise the
// end names the file whose changes are not saved.
TEST(StoreFiles, AStuckLockCostsOneFullWaitAndTheEndTriesOnceMoreOrSaysWhatIsLost)
{
  const struct {
    const char* name;
    bool freedBeforeTheEnd;
  } cases[] = {{"freed before the end", true}, {"still held at the end", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempSettingsFolders dirs;
    TempSettingsFolders::writeFile(dirs.userHive(), "[Software\\Corvanel\\Test]\nKept=dword:7\n");
    ProblemLog log;
    RecordedLockWaits waits;
    const int holder = ::open((dirs.userHive() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    for (const char16_t* name : {u"First", u"Second", u"Third"})
      EXPECT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(name, 1)), ERROR_WRITE_FAULT);
    EXPECT_EQ(lockWaits, (std::vector<int>{kStoreLockWaitMs, kStuckStoreLockWaitMs, kStuckStoreLockWaitMs}));
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find("kept"), std::string::npos) << log.texts[0];

    // The shut-down's writes: the last try waits in full again and tells nothing of "kept".
    lockWaits.clear();
    if (c.freedBeforeTheEnd) ::flock(holder, LOCK_UN);
    beginStoreChangeSet();
    beginLastStoreWrites();
    EXPECT_EQ(writeValue(HKEY_CURRENT_USER, kPath, number(u"AtTheEnd", 1)), ERROR_SUCCESS);
    endStoreChangeSet();
    const std::vector<std::string> lost = saveStoreChangesAtExit();
    EXPECT_EQ(log.texts.size(), 1u) << "the end reports what is lost, it says nothing is kept";
    const auto key = keyOnDisk(dirs.userHive(), kKey);
    ASSERT_TRUE(key);
    if (c.freedBeforeTheEnd) {
      EXPECT_TRUE(lost.empty());
      for (const char16_t* name : {u"Kept", u"First", u"Second", u"Third", u"AtTheEnd"})
        EXPECT_TRUE(key->count(name)) << toUtf8(name);
    } else {
      EXPECT_EQ(lockWaits, (std::vector<int>{kStoreLockWaitMs, kStuckStoreLockWaitMs}))
          << "the shut-down's write waits in full, the retry at the very end only briefly";
      ASSERT_EQ(lost.size(), 1u);
      EXPECT_NE(lost[0].find(dirs.userHive()), std::string::npos) << lost[0];
      EXPECT_NE(lost[0].find("stayed locked"), std::string::npos) << lost[0];
      EXPECT_FALSE(key->count(u"First"));
      // Freed later in the same process, the kept changes still go out with the next try.
      ::flock(holder, LOCK_UN);
      EXPECT_TRUE(saveStoreChangesAtExit().empty());
      EXPECT_TRUE(keyOnDisk(dirs.userHive(), kKey)->count(u"Third"));
    }
    ::close(holder);
  }
}
