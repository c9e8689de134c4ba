// Findable windows across processes: naming, finding, stale sockets, hand-over and its answer.
#include "platform/qt/instance/findwindow.h"
#include "platform/qt/instance/instancefolder.h"
#include "platform/qt/instance/instancenaming.h"
#include "platform/qt/instance/instancewindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "support/otherprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

void ensureApp()
{
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}


class InstanceWindowTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ensureApp();
    ASSERT_TRUE(runtime_.isValid());
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime_); }

  QString folder() const { return runtime_.path() + "/velmora-lite"; }

  QTemporaryDir runtime_;
  QByteArray oldRuntime_;
};

TEST(InstanceNaming, AnyTitleGivesAShortSafeNameAndTheClassStaysReadable)
{
  const QString longTitle = QString(600, QChar(u'\x00E9')) + "/../x\n:*";
  const QString name = vlm::instanceSocketName("TVLMEditorMessageWindow", longTitle);
  EXPECT_TRUE(name.startsWith("TVLMEditorMessageWindow."));
  EXPECT_EQ(name.size(), QString("TVLMEditorMessageWindow.").size() + 16);
  // The engine registers its windows by the same rule: a known name pins it down.
  EXPECT_EQ(vlm::instanceSocketName("C", "abc"), "C.ba7816bf8f01cfea");
  EXPECT_FALSE(name.contains('/'));
  EXPECT_NE(vlm::instanceSocketName("C", "A"), vlm::instanceSocketName("C", "a"));
  // A class holding the separator cannot pose as another class's prefix.
  EXPECT_EQ(vlm::encodeInstanceClass("A.B c"), QByteArray("A%2EB%20c"));
}

TEST_F(InstanceWindowTest, FolderIsPrivateToTheUser)
{
  QDir().mkpath(folder());
  QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
  QString error;
  ASSERT_EQ(vlm::ensureInstanceFolder(&error), folder()) << error.toStdString();
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(folder()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceWindowTest, FolderThatIsALinkIsRefused)
{
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QFile::link(elsewhere.path(), folder()));
  QString error;
  EXPECT_TRUE(vlm::ensureInstanceFolder(&error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(vlm::FindWindowW(u"C", nullptr));
}

TEST_F(InstanceWindowTest, WithoutRuntimeFolderTheSessionFolderTheCacheFolderOrAPerUserOneUnderTmp)
{
  const uid_t uid = ::getuid();
  const QString tmpFolder = QString("/tmp/velmora-lite-%1").arg(uid);
  const QString cache = "/home/u/.cache";
  QTemporaryDir session;
  const QString own = session.path() + "/own", open = session.path() + "/open";
  QDir().mkpath(own);
  QDir().mkpath(open);
  QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
  struct Case { const char* name; QByteArray runtime; QString session; uid_t as; QString expected; };
  const Case cases[] = {
    {"XDG_RUNTIME_DIR", "/r", own, uid, "/r/velmora-lite"},
    {"the user's own session folder", "", own, uid, own + "/velmora-lite"},
    {"relative XDG_RUNTIME_DIR is ignored", "rel", own, uid, own + "/velmora-lite"},
    {"session folder others may enter", "", open, uid, tmpFolder},
    {"no session folder", "", session.path() + "/missing", uid, tmpFolder},
    {"another user's session folder", "", own, uid + 1, QString("/tmp/velmora-lite-%1").arg(uid + 1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vlm::instanceFolderPathFor(c.runtime, c.session, c.as), c.expected) << c.name;
  EXPECT_EQ(vlm::instanceFolderPathFor("", "", uid), tmpFolder);
  // Without a private session folder the user's cache folder, which no other user can plant.
  const Case withCache[] = {
    {"XDG_RUNTIME_DIR first", "/r", own, uid, "/r/velmora-lite"},
    {"the session folder next", "", own, uid, own + "/velmora-lite"},
    {"then the cache folder", "", open, uid, cache + "/velmora-lite/run"},
    {"no session folder", "", session.path() + "/missing", uid, cache + "/velmora-lite/run"},
  };
  for (const Case& c : withCache)
    EXPECT_EQ(vlm::instanceFolderPathFor(c.runtime, c.session, cache, c.as), c.expected) << c.name;
  EXPECT_EQ(vlm::instanceFolderPathFor("", "", "relative/.cache", uid), tmpFolder);
}

// A folder too long for a socket address (a long home, a long runtime folder) gives way to a
// short one of its own under the shared folder: the same long folder always gives the same
// short one, another long folder another one, and every socket name fits.
TEST_F(InstanceWindowTest, AFolderTooLongForASocketAddressGivesWayToAShortOneOfItsOwn)
{
  const uid_t uid = ::getuid();
  const QString tmpFolder = QString("/tmp/velmora-lite-%1").arg(uid);
  const QString longHome = "/home/" + QString(80, 'l');
  const struct {
    const char* name;
    QByteArray runtime;
    QString cache;
  } rows[] = {
      {"long cache folder", "", longHome + "/.cache"},
      {"long runtime folder", QFile::encodeName(longHome + "/run"), "/home/u/.cache"},
  };
  QStringList made;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString folder = vlm::instanceFolderPathFor(row.runtime, QString(), row.cache, uid);
    EXPECT_TRUE(folder.startsWith(tmpFolder + "/")) << folder.toStdString();
    EXPECT_EQ(vlm::instanceFolderPathFor(row.runtime, QString(), row.cache, uid), folder);
    const QString socket = folder + "/" + vlm::instanceSocketName("TVLMEditorMessageWindow", "any title");
    EXPECT_LT(QFile::encodeName(socket).size(), static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)));
    EXPECT_FALSE(made.contains(folder));
    made << folder;
  }
}

// With a runtime folder far too long for a socket address a window still listens and is found,
// in a folder of the user alone.
TEST_F(InstanceWindowTest, AWindowListensAndIsFoundUnderAVeryLongRuntimeFolder)
{
  const QString deep = runtime_.path() + "/" + QString(120, 'd');
  ASSERT_TRUE(QDir().mkpath(deep));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
  vlm::InstanceWindow w;
  ASSERT_TRUE(w.listen("TVLMEditorMessageWindow", "Long")) << w.errorText().toStdString();
  EXPECT_TRUE(vlm::FindWindowW(u"TVLMEditorMessageWindow", u"Long"));
  QString error;
  const QString folder = vlm::ensureInstanceFolder(&error);
  ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
  EXPECT_TRUE(vlm::isPrivateFolderOf(folder, ::getuid()));
  EXPECT_TRUE(vlm::isPrivateFolderOf(vlm::sharedInstanceFolder(::getuid()), ::getuid()));
}

// Without XDG_RUNTIME_DIR or a session folder the cache folder is made, parents and all, for the
// user alone; a name another user planted under /tmp costs nothing.
TEST_F(InstanceWindowTest, WithoutRuntimeFolderTheCacheFolderIsMadeForTheUserAlone)
{
  if (vlm::isPrivateFolderOf(QStringLiteral("/run/user/%1").arg(::getuid()), ::getuid()))
    GTEST_SKIP() << "this session has its own runtime folder, which comes first";
  const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_CACHE_HOME", QFile::encodeName(runtime_.path() + "/fresh/cache"));
  QString error;
  const QString made = vlm::ensureInstanceFolder(&error);
  qputenv("XDG_CACHE_HOME", oldCache);
  if (oldCache.isNull())
    qunsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(made, runtime_.path() + "/fresh/cache/velmora-lite/run") << error.toStdString();
  EXPECT_TRUE(vlm::isPrivateFolderOf(made, ::getuid()));
}

TEST_F(InstanceWindowTest, FolderOfAnotherUserMeansNoHandOver)
{
  if (::getuid() != 0)
    GTEST_SKIP() << "only root can give a folder to another user";
  QDir().mkpath(folder());
  ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), 4242, 4242), 0);
  QString error;
  EXPECT_TRUE(vlm::ensureInstanceFolder(&error).isEmpty());
  EXPECT_TRUE(error.contains("another user")) << error.toStdString();
  vlm::InstanceWindow w;
  EXPECT_FALSE(w.listen("C", "T"));
  EXPECT_FALSE(w.errorText().isEmpty());
  EXPECT_FALSE(vlm::FindWindowW(u"C", nullptr));
}

TEST_F(InstanceWindowTest, FindsByClassTitleOrBoth)
{
  vlm::InstanceWindow a, b, other;
  ASSERT_TRUE(a.listen("TVLMEditorMessageWindow", "A")) << a.errorText().toStdString();
  ASSERT_TRUE(b.listen("TVLMEditorMessageWindow", "B"));
  ASSERT_TRUE(other.listen("TValOptionsForm", "Validator Engine Options - Velmora Lite 12.01"));

  struct Case { const char* name; const char16_t* cls; const char16_t* title; QString expected; };
  const Case cases[] = {
    {"class and title A", u"TVLMEditorMessageWindow", u"A", a.socketPath()},
    {"class and title B", u"TVLMEditorMessageWindow", u"B", b.socketPath()},
    {"class and unknown title", u"TVLMEditorMessageWindow", u"C", QString()},
    {"title alone", nullptr, u"Validator Engine Options - Velmora Lite 12.01", other.socketPath()},
    {"class alone", u"TValOptionsForm", nullptr, other.socketPath()},
    {"unknown class", u"TSomethingElse", nullptr, QString()},
    {"title of another class", u"TValOptionsForm", u"A", QString()},
    {"neither", nullptr, nullptr, QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vlm::FindWindowW(c.cls, c.title).socketPath, c.expected) << c.name;

  // Any title: one of the two windows of that class.
  const QString any = vlm::FindWindowW(u"TVLMEditorMessageWindow", nullptr).socketPath;
  EXPECT_TRUE(any == a.socketPath() || any == b.socketPath());

  const QString aPath = a.socketPath();
  a.close();
  EXPECT_FALSE(QFile::exists(aPath));
  EXPECT_FALSE(vlm::FindWindowW(u"TVLMEditorMessageWindow", u"A"));
  EXPECT_EQ(vlm::FindWindowW(u"TVLMEditorMessageWindow", nullptr).socketPath, b.socketPath());
}

TEST_F(InstanceWindowTest, SecondWindowOfSameClassAndTitleIsRefused)
{
  vlm::InstanceWindow first, second;
  ASSERT_TRUE(first.listen("C", "T"));
  EXPECT_FALSE(second.listen("C", "T"));
  EXPECT_FALSE(second.errorText().isEmpty());
  EXPECT_TRUE(first.isListening());
}

TEST_F(InstanceWindowTest, StaleSocketIsRemovedAndItsNameReused)
{
  ASSERT_FALSE(vlm::ensureInstanceFolder().isEmpty());
  const QString path = folder() + "/" + vlm::instanceSocketName("C", "T");
  // A process that died while listening leaves its socket file behind.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, QFile::encodeName(path).constData());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(path));

  EXPECT_FALSE(vlm::FindWindowW(u"C", nullptr));
  EXPECT_FALSE(QFile::exists(path));

  // Left again: a new window of that name takes its place.
  const int fd2 = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(fd2, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd2);
  vlm::InstanceWindow w;
  EXPECT_TRUE(w.listen("C", "T")) << w.errorText().toStdString();
  EXPECT_EQ(vlm::FindWindowW(u"C", u"T").socketPath, path);
}

TEST_F(InstanceWindowTest, HandOverDeliversTheWholeTextAndIsAcknowledged)
{
  vlm::InstanceWindow w;
  QStringList received;
  w.setReceiver([&](const QString& text) { received << text; return true; });
  ASSERT_TRUE(w.listen("TVLMEditorMessageWindow", "VLM Editor Message Window"));

  // Longer than the old 255-character limit, with non-Latin text, quotes and a line break.
  const QString text = "\"/home/u/My Files/x.html\" " + QString(400, 'a') + " \u65E5\u672C\U0001F600\n-b2";
  const auto result = runAsOtherProcess([&] {
    const vlm::WindowRef found = vlm::FindWindowW(u"TVLMEditorMessageWindow", nullptr);
    return vlm::sendToWindow(found, text);
  });
  EXPECT_EQ(result, vlm::HandOverResult::Delivered);
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0], text);
}

TEST_F(InstanceWindowTest, HandOverCarriesFileNamesThatAreNotUtf8)
{
  vlm::InstanceWindow w;
  QStringList received;
  w.setReceiver([&](const QString& text) { received << text; return true; });
  ASSERT_TRUE(w.listen("TVLMEditorMessageWindow", "VLM Editor Message Window"));

  // The bytes FF FE of a native name travel as escaped surrogates and must arrive as such, not as
  // U+FFFD (which would name another file).
  const QString text = QString::fromStdU16String(u"/tmp/\xDCFF\xDCFE.html /tmp/caf\u00E9.html");
  const auto result = runAsOtherProcess([&] {
    return vlm::sendToWindow(vlm::FindWindowW(u"TVLMEditorMessageWindow", nullptr), text);
  });
  EXPECT_EQ(result, vlm::HandOverResult::Delivered);
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].toStdU16String(), text.toStdU16String());
}

TEST_F(InstanceWindowTest, HandOverThatIsNotTakenIsNotReportedAsDone)
{
  vlm::InstanceWindow w;
  int calls = 0;
  w.setReceiver([&](const QString&) { ++calls; return false; });
  ASSERT_TRUE(w.listen("C", "T"));
  const vlm::WindowRef found = vlm::FindWindowW(u"C", u"T");
  ASSERT_TRUE(found);

  EXPECT_EQ(runAsOtherProcess([&] { return vlm::sendToWindow(found, "x"); }), vlm::HandOverResult::Refused);
  EXPECT_EQ(calls, 1);

  // Connections of another user are cut without an answer and never reach the receiver.
  w.setAcceptedUid(::getuid() + 1);
  EXPECT_EQ(runAsOtherProcess([&] { return vlm::sendToWindow(found, "x", 2000); }),
            vlm::HandOverResult::NotDelivered);
  EXPECT_EQ(calls, 1);

  // The window went away between finding and sending.
  w.close();
  EXPECT_EQ(vlm::sendToWindow(found, "x"), vlm::HandOverResult::NotDelivered);
}

// A raw client: connects now, sends later (or never).
struct RawClient {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ~RawClient() { if (fd >= 0) ::close(fd); }
  bool connectTo(const QString& path)
  {
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, QFile::encodeName(path).constData());
    return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  // Sends one framed text and waits for the one-byte answer; 0 when none came.
  char handOver(const QByteArray& text, int timeoutMs)
  {
    const quint32 n = quint32(text.size());
    const char header[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    if (::send(fd, header, 4, MSG_NOSIGNAL) != 4 || ::send(fd, text.constData(), text.size(), MSG_NOSIGNAL) != text.size())
      return 0;
    struct pollfd p { fd, POLLIN, 0 };
    char ack = 0;
    return ::poll(&p, 1, timeoutMs) == 1 && ::recv(fd, &ack, 1, 0) == 1 ? ack : 0;
  }
};

void serveFor(int ms)
{
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Serves until done() holds, with a deadline far above any expected wait; false on time-out.
bool serveUntil(const std::function<bool()>& done)
{
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST_F(InstanceWindowTest, SilentConnectionsAreCappedAndDroppedWhileHandOversGoOn)
{
  vlm::InstanceWindow w;
  QStringList received;
  w.setReceiver([&](const QString& text) { received << text; return true; });
  w.setConnectionTimeLimit(300);
  ASSERT_TRUE(w.listen("C", "T"));
  // Far more silent connections than are served at once (a flood from the same user).
  std::vector<std::unique_ptr<RawClient>> silent;
  for (int i = 0; i < 3 * vlm::InstanceWindow::kMaxConnections; ++i) {
    silent.push_back(std::make_unique<RawClient>());
    ASSERT_TRUE(silent.back()->connectTo(w.socketPath())) << i;
  }
  int most = 0;
  ASSERT_TRUE(serveUntil([&] {
    most = std::max(most, w.openConnections());
    return w.openConnections() == vlm::InstanceWindow::kMaxConnections;
  }));
  serveFor(100);
  most = std::max(most, w.openConnections());
  EXPECT_EQ(most, vlm::InstanceWindow::kMaxConnections);
  // Queued behind them, a real hand-over still arrives once the silent ones are dropped.
  const vlm::WindowRef found{w.socketPath()};
  EXPECT_EQ(runAsOtherProcess([&] { return vlm::sendToWindow(found, "x.html", 120000); }), vlm::HandOverResult::Delivered);
  EXPECT_EQ(received, QStringList{"x.html"});
  EXPECT_TRUE(w.isListening());
  silent.clear();
  EXPECT_TRUE(serveUntil([&] { return w.openConnections() == 0; }));
}

TEST_F(InstanceWindowTest, AcceptFailingForWantOfDescriptorsKeepsTheWindowListening)
{
  vlm::InstanceWindow w;
  QStringList received;
  w.setReceiver([&](const QString& text) { received << text; return true; });
  ASSERT_TRUE(w.listen("C", "T"));
  RawClient client;
  // Use up every descriptor this process may open, then connect (which needs none of ours).
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, static_cast<rlim_t>(client.fd) + 64);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = ::dup(client.fd)) >= 0;)
    filler.push_back(fd);
  ASSERT_TRUE(client.connectTo(w.socketPath()));
  serveFor(100);  // accept fails here
  EXPECT_TRUE(w.isListening());
  for (int fd : filler)
    ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  // The waiting connection is served once descriptors are free again.
  EXPECT_EQ(runAsOtherProcess([&] { return client.handOver("late.html", 120000); }), vlm::kAckAccepted);
  EXPECT_EQ(received, QStringList{"late.html"});
}

TEST_F(InstanceWindowTest, ReceiverThatNeverAnswersTimesOut)
{
  vlm::InstanceWindow w;
  ASSERT_TRUE(w.listen("C", "T"));
  const vlm::WindowRef found = vlm::FindWindowW(u"C", u"T");
  // No event loop runs here, so the text is never read: the sender must give up, not hang.
  EXPECT_EQ(vlm::sendToWindow(found, "x", 300), vlm::HandOverResult::NotDelivered);
}

} // namespace
