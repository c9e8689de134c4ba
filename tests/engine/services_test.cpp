// Configuration files, the engine's settings file, the log, cookies and the display calls.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <string>

#include "engineclient.h"
#include "support/filesizelimit.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

class EngineServices : public EngineTest {};

// Null string results become "<null>", so a comparison shows a readable mismatch instead of
// building a string from a null pointer.
std::u16string text(const char16_t* t) { return t ? std::u16string(t) : u"<null>"; }

// The caller name is set before the settings are read and the default configuration file is
// loaded; the loaded values then come from that file.
TEST_F(EngineServices, DefaultConfigurationFileLoads) {
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  EXPECT_EQ(e.VLMSetStringW(config, api::kTextCaller, u"VLMEditor"), 0);
  EXPECT_EQ(e.VLMReadFromRegistry(config, 0), 0);
  EXPECT_EQ(e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault), 0);
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextConfigVersion)), u"12.0110.1");
  EXPECT_TRUE(text(e.VLMGetStringW(config, api::kTextConfigPath)).ends_with(u"/validator/default.vlmcfg"));
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextCaller)), u"VLMEditor");
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextDatePicture)), u"yyyy-MM-dd");
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextTimePicture)), u"HH:mm");
  // The configuration version can only come from a loaded file; setting it directly is a bad
  // argument.
  EXPECT_EQ(e.VLMSetStringW(config, api::kTextConfigVersion, u"forged"), api::kErrBadArgument);

  // A named file that is missing fails and keeps what was loaded.
  EXPECT_EQ(e.VLMSetStringW(config, api::kTextConfigPath, u"/nonexistent/x.vlmcfg"), 0);
  // A missing named file gives kErrFile, and the version read next shows the earlier load is kept.
  EXPECT_EQ(e.VLMHTMLConfiguration(0, config, api::kConfigLoadNamed), api::kErrFile);
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextConfigVersion)), u"12.0110.1");
  e.VLMFreeHandle(config, 0);
}

// Writing the settings keeps every value, including a proxy host with a newline, except the proxy
// password.
TEST_F(EngineServices, SettingsRoundTripWithoutThePassword) {
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  e.VLMSetFlag(config, api::kFlagOffline, api::kMaskOffline, 1);
  e.VLMSetInteger(config, api::kIntMaxErrors, 25);
  e.VLMSetInteger(config, api::kIntNetworkFlags, 0x7FFF);
  e.VLMSetStringW(config, api::kTextProxyHost, u"proxy.example\nsecond line");
  e.VLMSetStringW(config, api::kTextProxyPassword, u"s3cret-word");
  ASSERT_EQ(e.VLMWriteToRegistry(0, config, 0), 0);

  const QString path = QString::fromStdU16String(text(e.VLMGetStringW(config, api::kTextSettingsPath)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The password text must not appear anywhere in the written file.
  EXPECT_FALSE(file.readAll().contains("s3cret-word"));
  struct stat st{};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  // The permission bits must be exactly 0600, readable and writable by the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const int32_t second = e.VLMGetNewHandle(api::kHandleConfiguration);
  // A new handle starts from defaults and gets the written values only when it reads the settings.
  EXPECT_EQ(e.VLMGetFlag(second, api::kFlagOffline, api::kMaskOffline), 0);
  ASSERT_EQ(e.VLMReadFromRegistry(second, 0), 0);
  EXPECT_EQ(e.VLMGetFlag(second, api::kFlagOffline, api::kMaskOffline), 1);
  EXPECT_EQ(e.VLMGetIntegerEZ(second, api::kIntMaxErrors), 25);
  EXPECT_EQ(e.VLMGetIntegerEZ(second, api::kIntNetworkFlags), 0x7FFF);
  EXPECT_EQ(text(e.VLMGetStringW(second, api::kTextProxyHost)), u"proxy.example\nsecond line");
  // The password reads back as empty, not null, because it was never written.
  EXPECT_EQ(text(e.VLMGetStringW(second, api::kTextProxyPassword)), u"");
  e.VLMFreeHandle(config, 0);
  e.VLMFreeHandle(second, 0);
  // Removing the file keeps later tests from reading these values.
  QFile::remove(path);
}

// A write that fails part way (here the file-size limit, as a full disk would) keeps the old
// settings file as it was and leaves no temporary file behind.
TEST_F(EngineServices, AFailedSettingsWriteKeepsTheOldFile) {
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  e.VLMSetInteger(config, api::kIntMaxErrors, 11);
  ASSERT_EQ(e.VLMWriteToRegistry(0, config, 0), 0);
  const QString path = QString::fromStdU16String(text(e.VLMGetStringW(config, api::kTextSettingsPath)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  // The old file must be larger than the 32-byte limit set below, so the new write cannot complete
  // under it.
  ASSERT_GT(before.size(), 64);

  e.VLMSetInteger(config, api::kIntMaxErrors, 22);
  // The write runs in a forked child so the file-size limit applies only there and the rest of the
  // test runs without it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
    // killing the child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{32, 32};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit skips the child's exit handlers; status 0 means the call reported kErrFile.
    _exit(e.VLMWriteToRegistry(0, config, 0) == api::kErrFile ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports the failure";

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The old file must be unchanged byte for byte.
  EXPECT_EQ(file.readAll(), before);
  file.close();
  // Hidden files are listed too, so a leftover temporary file would show up next to the settings
  // file.
  const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, QStringList{QFileInfo(path).fileName()});

  // The same write in the parent succeeds, and a fresh handle reads 22 back.
  ASSERT_EQ(e.VLMWriteToRegistry(0, config, 0), 0);  // without the limit the same write succeeds
  const int32_t second = e.VLMGetNewHandle(api::kHandleConfiguration);
  ASSERT_EQ(e.VLMReadFromRegistry(second, 0), 0);
  EXPECT_EQ(e.VLMGetIntegerEZ(second, api::kIntMaxErrors), 22);
  e.VLMFreeHandle(second, 0);
  e.VLMFreeHandle(config, 0);
  QFile::remove(path);
}

TEST_F(EngineServices, LoggingWritesOneLinePerJob) {
  const int32_t config = newConfiguration();
  const std::string log = tempFolder() + "/logs/validation.log";
  const std::u16string logPath = QString::fromStdString(log).toStdU16String();
  e.VLMSetStringW(config, api::kTextLogPath, logPath.c_str());
  // With logging still off the job writes no log file.
  e.VLMFreeHandle(validateLines(config, {u"<p>one"}, 6), 0);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(log))) << "logging is off";
  e.VLMSetFlag(config, api::kFlagLogging, api::kMaskLogging, 1);
  e.VLMFreeHandle(validateLines(config, {u"<p>two"}, 6), 0);
  e.VLMFreeHandle(validateLines(config, {u"<p>three"}, 6), 0);
  QFile file(QString::fromStdString(log));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
  // Two jobs with logging on give exactly two lines; trimming drops the final newline so it adds
  // no empty entry.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains("test document"));
  e.VLMFreeHandle(config, 0);
}

// A log line that the disk cannot take (a file-size limit here; a full disk is the same) is said
// among the job's messages with the system's reason; with room the line is written again.
TEST_F(EngineServices, ALogLineThatCannotBeWrittenIsSaid) {
  const int32_t config = newConfiguration();
  const QString log = QString::fromStdString(tempFolder()) + "/limited/validation.log";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(log).absolutePath()));
  QFile file(log);
  // The log is filled with 8192 bytes, more than the 4096-byte limit below, so appending any line
  // fails.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(QByteArray(8192, 'l')), 8192);
  file.close();
  e.VLMSetStringW(config, api::kTextLogPath, log.toStdU16String().c_str());
  e.VLMSetFlag(config, api::kFlagLogging, api::kMaskLogging, 1);
  // Returns the text of the first message about the validation log, or an empty string if there is
  // none.
  auto logNote = [](const std::vector<ReportedMessage>& messages) {
    for (const ReportedMessage& m : messages)
      if (m.text.find(u"The validation log") != std::u16string::npos) return m.text;
    return std::u16string();
  };
  int32_t result = 0;
  {
    // The test relies on the limit lasting only for this block, so the job below it runs without
    // the limit.
    vlmtest::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.set());
    result = validateLines(config, {u"<p>one"}, 6);
  }
  ASSERT_GT(result, 0);
  // The note quotes the log path and ends with the system's text for the error.
  EXPECT_EQ(logNote(messagesOf(result)), u"The validation log \"" + log.toStdU16String() + u"\" could not be written: File too large.");
  e.VLMFreeHandle(result, 0);
  // The size is still 8192, so no part of the line was left in the file.
  EXPECT_EQ(QFileInfo(log).size(), 8192);

  // Without the limit the next job gets no note, and the log grows.
  result = validateLines(config, {u"<p>two"}, 6);
  ASSERT_GT(result, 0);
  EXPECT_EQ(logNote(messagesOf(result)), u"");
  e.VLMFreeHandle(result, 0);
  EXPECT_GT(QFileInfo(log).size(), 8192);
  QFile::remove(log);
  e.VLMFreeHandle(config, 0);
}

TEST_F(EngineServices, CookiesByDomainAndPath) {
  // A cookie without Domain belongs to its host, limited here to paths under /app.
  EXPECT_EQ(e.VLMSetCookie(u"sid=abc; Path=/app; HttpOnly", u"http://www.example.com/app/page.html"), 0);
  EXPECT_EQ(e.VLMSetCookie(u"lang=en; Domain=example.com", u"http://www.example.com/index.html"), 0);
  // A Domain the host does not belong to, a public suffix, and a domain for a numeric address are
  // each refused as a bad argument.
  EXPECT_EQ(e.VLMSetCookie(u"evil=1; Domain=other.org", u"http://www.example.com/"), api::kErrBadArgument);
  EXPECT_EQ(e.VLMSetCookie(u"evil=1; Domain=co.uk", u"http://evil.co.uk/"), api::kErrBadArgument)
      << "the engine reads the system's public suffix list";
  EXPECT_EQ(e.VLMSetCookie(u"evil=1; Domain=0.0.1", u"http://127.0.0.1/"), api::kErrBadArgument);

  struct Row {
    const char16_t* url;
    const char16_t* expected;
  } rows[] = {{u"http://www.example.com/app/x", u"sid=abc; lang=en"},
              {u"http://www.example.com/application", u"lang=en"},
              {u"http://shop.example.com/app/x", u"lang=en"},
              {u"http://other.org/app/x", nullptr}};
  for (const Row& row : rows) {
    // The object is the engine's allocation, handed back as an integer and released with
    // VLMFreeObject.
    const intptr_t object = e.VLMGetCookies(row.url);
    if (!row.expected) {
      EXPECT_EQ(object, 0) << utf8(row.url);
      continue;
    }
    ASSERT_NE(object, 0) << utf8(row.url);
    // The editor reads the text through the object's second pointer-sized field.
    const char16_t* cookieText = reinterpret_cast<const char16_t* const*>(object)[1];
    EXPECT_EQ(std::u16string(cookieText), row.expected);
    // An object can be freed once; a second free is a bad handle.
    EXPECT_EQ(e.VLMFreeObject(object), 0);
    EXPECT_EQ(e.VLMFreeObject(object), api::kErrBadHandle);
  }
  // Max-Age=0 removes the path cookie, so only the domain cookie is left for that address.
  EXPECT_EQ(e.VLMSetCookie(u"sid=gone; Path=/app; Max-Age=0", u"http://www.example.com/app/"), 0);
  const intptr_t object = e.VLMGetCookies(u"http://www.example.com/app/x");
  ASSERT_NE(object, 0);
  // The same text is read through the VLMCookieObject field, matching the editor's pointer-sized
  // field read above.
  EXPECT_EQ(std::u16string(reinterpret_cast<VLMCookieObject*>(object)->text), u"lang=en");
  e.VLMFreeObject(object);
}

TEST_F(EngineServices, DisplayOpensOnlySafeAddressesAndShippedTopics) {
  // Record mode stores what would be opened instead of opening it, and the last address can be
  // read with kGlobalLastDisplayed.
  ASSERT_EQ(e.VLMSetInteger3(api::kGlobalDisplayRecord, 1), 0);  // record instead of opening
  const std::string localFile = std::string(VLM_TEST_DATA_DIR) + "/bad_attribute.html";
  const std::u16string local = QString::fromStdString(localFile).toStdU16String();
  // Web and mail addresses are accepted, other schemes are bad arguments; with kHelpFlagLocalFile
  // a program is refused, a relative name is a file error and the test page opens; topics must
  // name a shipped file, without "..".
  struct Row {
    int32_t code;
    const char16_t* text;
    int32_t flags;
    int32_t expected;
  } rows[] = {
      {api::kHelpAddress, u"https://www.w3.org/TR/html5/", 0, 0},
      {api::kHelpAddress, u"mailto:help@example.com", 0, 0},
      {api::kHelpAddress, u"javascript:alert(1)", 0, api::kErrBadArgument},
      {api::kHelpAddress, u"file:///etc/passwd", 0, api::kErrBadArgument},
      {api::kHelpAddress, u"/usr/bin/env", api::kHelpFlagLocalFile, api::kErrBadArgument},
      {api::kHelpAddress, u"relative.html", api::kHelpFlagLocalFile, api::kErrFile},
      {api::kHelpAddress, local.c_str(), api::kHelpFlagLocalFile, 0},
      {api::kHelpTopic, u"getting_started.htm", 0, 0},
      {api::kHelpTopic, u"validate_a_url.htm", 0, 0},
      {api::kHelpTopic, u"../../etc/passwd", 0, api::kErrBadArgument},
      {api::kHelpTopic, u"no_such_topic.htm", 0, api::kErrFile},
      {34999, u"x", 0, api::kErrUnknownCode},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(e.VLMDisplayHelpW(0, row.code, row.text, row.flags), row.expected) << utf8(row.text);
  }
  EXPECT_EQ(e.VLMDisplayHelpW(0, api::kHelpTopic, u"tools.htm", 0), 0);
  // A topic is shown from the help folder, so the recorded address ends with /help/tools.htm.
  EXPECT_TRUE(text(e.VLMGetString3W(api::kGlobalLastDisplayed)).ends_with(u"/help/tools.htm"));
  // A null address is a bad argument, not a crash.
  EXPECT_EQ(e.VLMDisplayHelpW(0, api::kHelpAddress, nullptr, 0), api::kErrBadArgument);
}

// A local file goes to the desktop only when the desktop shows it: a page, a style sheet, a script
// kept as text, an image; never a program, a desktop entry or a script marked as a program.
TEST_F(EngineServices, LocalFilesAreOpenedOnlyWhenTheirTypeIsADocument) {
  ASSERT_EQ(e.VLMSetInteger3(api::kGlobalDisplayRecord, 1), 0);
  const QString folder = QString::fromStdString(tempFolder());
  struct Row {
    const char* name;
    QByteArray bytes;
    bool executable;
    int32_t expected;
  } rows[] = {
      {"page.html", "<!DOCTYPE html><title>t</title>", false, 0},
      {"style.css", "p { color: red; }", false, 0},
      {"script.js", "var a = 1;", false, 0},
      {"picture.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), false, 0},
      {"launcher.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", false, api::kErrBadArgument},
      {"run.sh", "#!/bin/sh\necho hi\n", true, api::kErrBadArgument},
      {"program", QByteArray("\x7f" "ELF\x02\x01\x01", 7), false, api::kErrBadArgument},
  };
  // Each file is written and closed before any permission change and before the display call.
  for (const Row& row : rows) {
    const QString file = folder + "/" + row.name;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(row.bytes);
    out.close();
    // QFile sets the permission bits by file name, which works on a closed file.
    if (row.executable) out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(e.VLMDisplayHelpW(0, api::kHelpAddress, file.toStdU16String().c_str(), api::kHelpFlagLocalFile),
              row.expected)
        << row.name;
    // Every file has its own name, so after a refused row the recorded address still ends with an
    // earlier file's URL, and the check is false exactly when expected is nonzero.
    const std::u16string shown = text(e.VLMGetString3W(api::kGlobalLastDisplayed));
    EXPECT_EQ(shown.ends_with(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toStdU16String()),
              row.expected == 0)
        << row.name;
  }
}

TEST_F(EngineServices, AFolderNamedByTheEditorHoldsTheSettingsAndTheLog) {
  // A portable editor names its user-data folder: nothing of the engine goes elsewhere.
  const QString own = QString::fromStdString(tempFolder()) + "/PortableUserData";
  // The variable is set before the handle is made, so the handle's settings and log paths start in
  // that folder.
  qputenv(api::kUserFolderVariable, QFile::encodeName(own));
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextSettingsPath)), (own + "/vlmvalidatorlite.conf").toStdU16String());
  EXPECT_EQ(text(e.VLMGetStringW(config, api::kTextLogPath)), (own + "/validation.log").toStdU16String());
  EXPECT_EQ(e.VLMWriteToRegistry(0, config, 0), 0);
  EXPECT_TRUE(QFileInfo::exists(own + "/vlmvalidatorlite.conf"));
  // A handle made after the variable is removed gets paths outside that folder, while the first
  // handle keeps its own.
  qunsetenv(api::kUserFolderVariable);
  const int32_t usual = e.VLMGetNewHandle(api::kHandleConfiguration);
  EXPECT_FALSE(text(e.VLMGetStringW(usual, api::kTextSettingsPath)).starts_with(own.toStdU16String()));
  e.VLMFreeHandle(config, 0);
  e.VLMFreeHandle(usual, 0);
  // Only the settings file was written there, so it is the one file removed.
  QFile::remove(own + "/vlmvalidatorlite.conf");
}

}  // namespace
