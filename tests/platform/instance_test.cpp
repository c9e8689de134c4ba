// Findable windows across processes: naming, finding, stale sockets, hand-over and its answer.
#include "platform/qt/instance/findwindow.h"
#include "platform/qt/instance/instancefolder.h"
#include "platform/qt/instance/instancenaming.h"
#include "platform/qt/instance/instancewindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/otherprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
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

TEST_F(InstanceWindowTest, WithoutRuntimeFolderAPerUserFolderUnderTmpIsUsed)
{
  qunsetenv("XDG_RUNTIME_DIR");
  const QString expected = QString("/tmp/velmora-lite-%1").arg(::getuid());
  EXPECT_EQ(vlm::instanceFolderPath(), expected);
  EXPECT_EQ(vlm::ensureInstanceFolder(), expected);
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

TEST_F(InstanceWindowTest, ReceiverThatNeverAnswersTimesOut)
{
  vlm::InstanceWindow w;
  ASSERT_TRUE(w.listen("C", "T"));
  const vlm::WindowRef found = vlm::FindWindowW(u"C", u"T");
  // No event loop runs here, so the text is never read: the sender must give up, not hang.
  EXPECT_EQ(vlm::sendToWindow(found, "x", 300), vlm::HandOverResult::NotDelivered);
}

} // namespace
