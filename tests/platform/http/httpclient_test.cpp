// The HTTP client against the scripted loopback server: request lines, redirects, outcomes,
// secrets in the log, timeouts, Abort and https.
#include "platform/qt/http/httpclient.h"
#include "support/filesizelimit.h"
#include "support/loopbackhttpserver.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates one application object per process, static so it outlives every test; an existing
// instance is reused instead.
void ensureApp()
{
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char name[] = "test_platform";
  static char *argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

// One client with its events recorded and its body in memory.
struct Recorder {
  THttpCli client;
  QBuffer body;
  // Response header lines, logged request lines, received cookies and redirect targets, each in
  // the order the signals came.
  QStringList headers, commands, cookies, locations;
  // done stays -1 until OnRequestDone; doneCount lets a test check that the request ends exactly
  // once.
  int done = -1;
  int doneCount = 0;

  Recorder()
  {
    // The client writes the body into this in-memory buffer, which the tests read back with
    // data().
    body.open(QIODevice::ReadWrite);
    client.RcvdStream = &body;
    QObject::connect(&client, &THttpCli::OnHeaderData, [this](const QString &l) { headers << l; });
    QObject::connect(&client, &THttpCli::OnCommand, [this](const QString &l) { commands << l; });
    QObject::connect(&client, &THttpCli::OnCookie, [this](const QString &l) { cookies << l; });
    // On each redirect the previous answer's headers and body are dropped, so only the final
    // answer's remain; the redirect test's checks on "X-First" and "final" rely on this.
    QObject::connect(&client, &THttpCli::OnLocationChange, [this](const QString &l) {
      locations << l;
      headers.clear();
      THttpCli::truncateStream(&body);
    });
    QObject::connect(&client, &THttpCli::OnRequestDone, [this](int e) {
      done = e;
      ++doneCount;
    });
  }
  // False if GetASync refuses to start or if waitUntil gives up before OnRequestDone.
  bool run(const QString &url)
  {
    client.URL = url;
    if (!client.GetASync())
      return false;
    return vlmtest::waitUntil([this] { return doneCount > 0; });
  }
};

// An answer that never replies, used where the request must stay open until Abort or a timeout
// ends it.
vlmtest::HttpAnswer silentAnswer()
{
  vlmtest::HttpAnswer answer;
  answer.silent = true;
  return answer;
}

class HttpClientTest : public ::testing::Test {
protected:
  void SetUp() override { ensureApp(); }
};

TEST_F(HttpClientTest, SendsTheChosenHeadersAndLogsWhatWasSent)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) { return vlmtest::HttpAnswer{200, "OK", {{"Content-Type", "text/plain"}}, "hello"}; });
  Recorder r;
  r.client.Agent = "Velmora Test Agent";
  r.client.AcceptLanguage = "de, en";
  r.client.Connection = "close";
  ASSERT_TRUE(r.run(server.url("/page.html?a=1")));
  EXPECT_EQ(r.done, kHttpErrorNone);
  ASSERT_EQ(server.requests().size(), 1);
  const auto &seen = server.requests()[0];
  EXPECT_EQ(seen.requestLine, "GET /page.html?a=1 HTTP/1.1");
  EXPECT_EQ(seen.header("User-Agent"), "Velmora Test Agent");
  EXPECT_EQ(seen.header("Accept-Language"), "de, en");
  EXPECT_EQ(seen.header("Connection"), "close");
  EXPECT_FALSE(seen.has("Cookie"));
  EXPECT_FALSE(seen.has("Authorization"));
  // The log names every header line that went out, in the order sent.
  QStringList sent{QString::fromLatin1(seen.requestLine)};
  for (const auto &h : seen.headers)
    sent << QString::fromLatin1(h.first + ": " + h.second);
  QStringList logged = r.commands;
  // Both lists are sorted, so the comparison checks the same lines went out and were logged,
  // whatever their order.
  std::sort(sent.begin(), sent.end());
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, sent);
  EXPECT_EQ(r.body.data(), "hello");
  EXPECT_EQ(r.client.StatusCode(), 200);
  EXPECT_EQ(r.client.ReasonPhrase(), "OK");
  EXPECT_EQ(r.client.ContentType(), "text/plain");
  // The first header line is the status line; value(0) gives an empty string rather than failing
  // on an empty list.
  EXPECT_EQ(r.headers.value(0), "HTTP/1.1 200 OK");
  EXPECT_TRUE(r.headers.contains("Content-Type: text/plain"));
  EXPECT_EQ(r.client.LastResponse(), r.headers.last());
  EXPECT_EQ(r.client.State(), HttpState::Ready);
}

// The network layer cannot send a request without an agent; the system's languages never leak.
TEST_F(HttpClientTest, WithoutAgentOrLanguageOnlyNeutralValuesGoOut)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) { return vlmtest::HttpAnswer{}; });
  Recorder r;
  ASSERT_TRUE(r.run(server.url("/")));
  ASSERT_EQ(server.requests().size(), 1);
  // With Agent unset, the network layer's own agent goes out and is logged, and Accept-Language
  // falls back to "*".
  EXPECT_EQ(server.requests()[0].header("User-Agent"), THttpCli::kNetworkLayerAgent);
  EXPECT_EQ(server.requests()[0].header("Accept-Language"), "*");
  EXPECT_TRUE(r.commands.contains(QStringLiteral("User-Agent: ") + THttpCli::kNetworkLayerAgent));
}

TEST_F(HttpClientTest, RedirectToAnotherHostKeepsTheLastResponseAndDropsCredentials)
{
  QString second;
  vlmtest::LoopbackHttpServer server([&](const vlmtest::HttpRequestSeen &seen) {
    if (seen.path == "/start")
      return vlmtest::HttpAnswer{302, "Found", {{"Location", second.toLatin1()}, {"X-First", "1"}}, "first body"};
    return vlmtest::HttpAnswer{200, "OK", {{"Content-Type", "text/html"}, {"Set-Cookie", "s=2; Path=/"}}, "final"};
  });
  // The port is known only once the server exists; the handler captures second by reference, so it
  // reads this value when the request arrives.
  second = server.url("/end", "localhost");
  Recorder r;
  r.client.Username = "user";
  r.client.Password = "secret";
  ASSERT_TRUE(r.run(server.url("/start")));
  EXPECT_EQ(r.done, kHttpErrorNone);
  ASSERT_EQ(server.requests().size(), 2);
  // Credentials go to the first host only; the redirect to the other host drops them.
  EXPECT_TRUE(server.requests()[0].has("Authorization"));
  EXPECT_FALSE(server.requests()[1].has("Authorization"));
  EXPECT_EQ(r.locations, QStringList{second});
  EXPECT_EQ(r.client.Location(), second);
  EXPECT_EQ(r.client.URL, second);  // the address that answered
  EXPECT_EQ(r.body.data(), "final");
  EXPECT_EQ(r.headers.value(0), "HTTP/1.1 200 OK");
  EXPECT_FALSE(r.headers.contains("X-First: 1"));
  // Only the final answer's cookie is reported.
  EXPECT_EQ(r.cookies, QStringList{"s=2; Path=/"});
  EXPECT_EQ(r.client.RedirectCount(), 1);
}

TEST_F(HttpClientTest, SameOriginRedirectKeepsCredentialsAndSendsTheNewCookie)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &seen) {
    if (seen.path == "/a")
      return vlmtest::HttpAnswer{301, "Moved Permanently", {{"Location", "/b"}}, {}};
    return vlmtest::HttpAnswer{};
  });
  Recorder r;
  r.client.Username = "user";
  r.client.Password = "pw";
  // Connected after the Recorder's slot, this runs on the redirect and sets a cookie that the
  // follow-up request must carry.
  QObject::connect(&r.client, &THttpCli::OnLocationChange, [&r] { r.client.Cookie = "fresh=1"; });
  ASSERT_TRUE(r.run(server.url("/a")));
  ASSERT_EQ(server.requests().size(), 2);
  // Basic authentication carries base64 of "user:pw".
  EXPECT_EQ(server.requests()[1].header("Authorization"), "Basic " + QByteArray("user:pw").toBase64());
  EXPECT_EQ(server.requests()[1].header("Cookie"), "fresh=1");
  EXPECT_EQ(r.client.StatusCode(), 200);
}

TEST_F(HttpClientTest, SecretsAreMaskedInTheCommandLog)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) { return vlmtest::HttpAnswer{}; });
  Recorder r;
  r.client.Username = "alice";
  r.client.Password = "hunter2";
  r.client.Cookie = "session=topsecretvalue";
  ASSERT_TRUE(r.run(server.url("/")));
  // The server gets the real cookie; only the log is masked.
  EXPECT_EQ(server.requests()[0].header("Cookie"), "session=topsecretvalue");
  const QString log = r.commands.join('\n');
  EXPECT_FALSE(log.contains("hunter2"));
  EXPECT_FALSE(log.contains("topsecretvalue"));
  // Neither the password nor the base64 of the credentials appears in the log.
  EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray("alice:hunter2").toBase64())));
  EXPECT_TRUE(log.contains("Cookie: " + THttpCli::kMask));
  EXPECT_TRUE(log.contains("Authorization: " + THttpCli::kMask));
}

struct Ending {
  const char *name;
  int redirects;          // chain length before the answer
  int status;             // final answer; 0: no server (refused)
  // error is the code OnRequestDone must give; statusSeen is the StatusCode the client reports at
  // the end.
  int error;
  int statusSeen;
};

class HttpClientEndings : public HttpClientTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(HttpClientEndings, EndsOnceWithTheRightCode)
{
  const Ending e = GetParam();
  vlmtest::LoopbackHttpServer server([&](const vlmtest::HttpRequestSeen &seen) {
    // Path "/N" is step N; steps below e.redirects answer 302 to "/N+1", so a request for "/0"
    // goes through exactly e.redirects redirects.
    const int step = seen.path.mid(1).toInt();
    if (step < e.redirects)
      return vlmtest::HttpAnswer{302, "Found", {{"Location", "/" + QByteArray::number(step + 1)}}, {}};
    // A 301 with no Location header.
    if (e.status == 301)
      return vlmtest::HttpAnswer{301, "Moved Permanently", {}, "no address"};
    return vlmtest::HttpAnswer{e.status, e.status == 404 ? "Not Found" : "Internal Server Error", {}, "page"};
  });
  Recorder r;
  // Status 0 sends the request to a closed loopback port, so the connection is refused.
  const QString url = e.status == 0 ? QStringLiteral("http://127.0.0.1:%1/0").arg(vlmtest::closedLoopbackPort()) : server.url("/0");
  ASSERT_TRUE(r.run(url));
  // Runs pending events after the end so that a second OnRequestDone would be counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(r.doneCount, 1);
  EXPECT_EQ(r.done, e.error);
  EXPECT_EQ(r.client.StatusCode(), e.statusSeen);
  // ErrorText is empty exactly when the request succeeded.
  EXPECT_EQ(r.client.ErrorText().isEmpty(), e.error == kHttpErrorNone);
  if (e.status == 0) {
    EXPECT_FALSE(r.client.ReasonPhrase().isEmpty());
  }
}

// 404, 500 and a 301 without an address end without error and keep their status; ten redirects are
// still followed to the 404, while with eleven the client stops with kHttpErrorTooManyRedirects
// and keeps 302 as its status.
INSTANTIATE_TEST_SUITE_P(Table, HttpClientEndings,
                         ::testing::Values(Ending{"NotFound", 0, 404, kHttpErrorNone, 404},
                                           Ending{"ServerError", 0, 500, kHttpErrorNone, 500},
                                           Ending{"MovedWithoutAddress", 0, 301, kHttpErrorNone, 301},
                                           Ending{"Refused", 0, 0, kHttpErrorNetwork, 0},
                                           Ending{"TenRedirects", 10, 404, kHttpErrorNone, 404},
                                           Ending{"ElevenRedirects", 11, 404, kHttpErrorTooManyRedirects, 302}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RedirectToAnotherSchemeFails)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    // A redirect to a file address must not be followed: the server sees one request only.
    return vlmtest::HttpAnswer{302, "Found", {{"Location", "file:///etc/passwd"}}, {}};
  });
  Recorder r;
  ASSERT_TRUE(r.run(server.url("/")));
  EXPECT_EQ(r.done, kHttpErrorUnsupportedScheme);
  EXPECT_EQ(server.requests().size(), 1);
  // The real reason, not the relocation's "302 Found".
  EXPECT_TRUE(r.client.ErrorText().contains("not http or https")) << r.client.ErrorText().toStdString();
}

TEST_F(HttpClientTest, RedirectLoopSaysSo)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    return vlmtest::HttpAnswer{302, "Found", {{"Location", "/again"}}, {}};
  });
  Recorder r;
  ASSERT_TRUE(r.run(server.url("/")));
  EXPECT_EQ(r.done, kHttpErrorTooManyRedirects);
  EXPECT_TRUE(r.client.ErrorText().startsWith("Too many redirects")) << r.client.ErrorText().toStdString();
  // The first request plus kMaxRedirects redirects that are followed, after which the client
  // stops.
  EXPECT_EQ(server.requests().size(), THttpCli::kMaxRedirects + 1);
}

// Hostile answers: what arrives after the headers decides whether the transfer completed.
struct Hostile {
  const char *name;
  QByteArray raw;            // sent as is
  QByteArray piece;          // then sent again and again (empty: the connection closes)
  int trickleMs;
  qint64 maxBody;            // 0: no limit
  BodyLimit mode;
  int transferLimitMs;       // 0: none
  int error;
  QByteArray body;           // expected body when error is none
  const char *why;           // in ErrorText when error is not none
};

class HttpClientHostile : public HttpClientTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HttpClientHostile, EndsWithTheRightCodeAndABoundedBody)
{
  const Hostile h = GetParam();
  vlmtest::LoopbackHttpServer server([&](const vlmtest::HttpRequestSeen &) {
    vlmtest::HttpAnswer answer;
    answer.raw = h.raw;
    // With no piece there is no more callback, so the server closes after sending raw.
    if (!h.piece.isEmpty())
      answer.more = [piece = h.piece] { return piece; };
    answer.trickleMs = h.trickleMs;
    return answer;
  });
  Recorder r;
  // A limit of 0 means no limit; mode chooses failing or stopping at the limit.
  r.client.setMaxBodyBytes(h.maxBody, h.mode);
  r.client.setTransferLimitMs(h.transferLimitMs);
  ASSERT_TRUE(r.run(server.url("/")));
  QCoreApplication::processEvents();
  EXPECT_EQ(r.doneCount, 1);
  EXPECT_EQ(r.done, h.error) << r.client.ErrorText().toStdString();
  // Whatever the ending, the client is ready again.
  EXPECT_EQ(r.client.State(), HttpState::Ready);
  if (h.maxBody > 0) {
    // The body never exceeds the limit, even when the transfer fails.
    EXPECT_LE(r.body.data().size(), h.maxBody);
  }
  if (h.error == kHttpErrorNone) {
    EXPECT_EQ(r.body.data(), h.body);
    EXPECT_TRUE(r.client.ErrorText().isEmpty());
  } else {
    EXPECT_TRUE(r.client.ErrorText().contains(h.why)) << r.client.ErrorText().toStdString();
  }
}

// kChunked declares a chunked body; kNoLength has neither a length nor chunks, so its body ends
// only when the connection closes.
const QByteArray kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
const QByteArray kNoLength = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";

// Examples: 32 of a declared 100000 bytes then close is incomplete; endless 64 KiB pieces pass a 1
// MiB limit and fail, as does a declared length of 10000000000; in Stop mode, 1000-byte pieces
// against 2100 keep two whole pieces and 100 bytes of the third and succeed; one byte every 50 ms
// outlasts a 600 ms limit.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpClientHostile,
    ::testing::Values(
        Hostile{"ShortOfContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(32, 'x'), {}, 0, 0,
                BodyLimit::Fail, 0, kHttpErrorIncomplete, {}, "32 of 100000 bytes"},
        Hostile{"NotFoundCutShort", "HTTP/1.1 404 Not Found\r\nContent-Length: 5000\r\n\r\nmissing", {}, 0, 0,
                BodyLimit::Fail, 0, kHttpErrorIncomplete, {}, "cut short"},
        Hostile{"ChunkCutShort", kChunked + "5\r\nhello\r\n400\r\nworld", {}, 0, 0, BodyLimit::Fail, 0,
                kHttpErrorIncomplete, {}, "cut short"},
        Hostile{"NoLastChunk", kChunked + "5\r\nhello\r\n", {}, 0, 0, BodyLimit::Fail, 0, kHttpErrorIncomplete, {},
                "cut short"},
        // The network layer takes an unreadable chunk size for the last chunk and ends the body
        // complete: a successful page that ends so before its first byte is a failure.
        Hostile{"UnreadableChunkSize", kChunked + "zz\r\n\r\n", {}, 0, 0, BodyLimit::Fail, 0, kHttpErrorIncomplete, {},
                "before its first chunk"},
        Hostile{"ChunkSizePast64Bits", kChunked + "ffffffffffffffff\r\nhello\r\n0\r\n\r\n", {}, 0, 0, BodyLimit::Fail, 0,
                kHttpErrorIncomplete, {}, "before its first chunk"},
        Hostile{"EmptyPageWithItsLength", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", {}, 0, 0, BodyLimit::Fail, 0,
                kHttpErrorNone, "", ""},
        Hostile{"WholeChunkedBody", kChunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", {}, 0, 0, BodyLimit::Fail, 0,
                kHttpErrorNone, "hello world", ""},
        Hostile{"BodyUntilClose", kNoLength + "all of it", {}, 0, 0, BodyLimit::Fail, 0, kHttpErrorNone, "all of it", ""},
        Hostile{"EndlessOverTheLimit", kNoLength, QByteArray(64 * 1024, 'e'), 0, 1024 * 1024, BodyLimit::Fail, 0,
                kHttpErrorTooLarge, {}, "larger than the limit of 1 MB"},
        Hostile{"DeclaredOverTheLimit", "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n", QByteArray(64 * 1024, 'd'), 0,
                1024 * 1024, BodyLimit::Fail, 0, kHttpErrorTooLarge, {}, "larger than the limit of 1 MB"},
        Hostile{"EndlessStoppedAtTheLimit", kNoLength, QByteArray(1000, 's'), 0, 2100, BodyLimit::Stop, 0, kHttpErrorNone,
                QByteArray(2100, 's'), ""},
        Hostile{"TrickleOverTheTimeLimit", kNoLength, "t", 50, 0, BodyLimit::Fail, 600, kHttpErrorTimeLimit, {},
                "longer than the limit"}),
    [](const auto &info) { return std::string(info.param.name); });

// A server that floods: Abort is seen at once and no more body arrives.
TEST_F(HttpClientTest, AbortDuringAFloodEndsAtOnce)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    vlmtest::HttpAnswer answer;
    // No length and endless 256 KiB pieces: the body never ends by itself.
    answer.raw = kNoLength;
    answer.more = [] { return QByteArray(256 * 1024, 'f'); };
    return answer;
  });
  Recorder r;
  r.client.URL = server.url("/");
  ASSERT_TRUE(r.client.GetASync());
  // Waiting past 4 MiB makes sure Abort arrives while data is still flowing.
  ASSERT_TRUE(vlmtest::waitUntil([&] { return r.client.BodyBytes() > 4 * 1024 * 1024; }));
  r.client.Abort();
  ASSERT_TRUE(vlmtest::waitUntil([&] { return r.doneCount > 0; }));
  EXPECT_EQ(r.done, kHttpErrorAborted);
  EXPECT_EQ(r.client.ErrorText(), "Aborted");
  const qint64 kept = r.body.data().size();
  // A condition that is never true just runs events for 200 ms; the body must not grow in that
  // time.
  vlmtest::waitUntil([] { return false; }, 200);
  EXPECT_EQ(r.body.data().size(), kept);
}

TEST_F(HttpClientTest, RefusesToStartOnAnotherSchemeOrWhileBusy)
{
  Recorder r;
  r.client.URL = "ftp://127.0.0.1/x";
  // An ftp address is refused at once, with a reason.
  EXPECT_FALSE(r.client.GetASync());
  EXPECT_FALSE(r.client.ReasonPhrase().isEmpty());

  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) { return silentAnswer(); });
  r.client.URL = server.url("/");
  ASSERT_TRUE(r.client.GetASync());
  EXPECT_EQ(r.client.State(), HttpState::Busy);
  // A second start while the first request is busy is refused.
  EXPECT_FALSE(r.client.GetASync());
  r.client.Abort();
  EXPECT_EQ(r.doneCount, 0);  // reported from the event loop, not inside Abort
  ASSERT_TRUE(vlmtest::waitUntil([&] { return r.doneCount > 0; }));
  EXPECT_EQ(r.done, kHttpErrorAborted);
  EXPECT_EQ(r.client.State(), HttpState::Ready);
}

TEST_F(HttpClientTest, SilenceEndsInATimeout)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) { return silentAnswer(); });
  Recorder r;
  // Against a silent server, 300 ms of no data ends the request.
  r.client.setTimeoutMs(300);
  ASSERT_TRUE(r.run(server.url("/")));
  EXPECT_EQ(r.done, kHttpErrorTimeout);
}

TEST_F(HttpClientTest, BodyIsWrittenToAFileStream)
{
  // 3 MiB written straight into a file stream instead of the in-memory buffer.
  const QByteArray big(3 * 1024 * 1024, 'x');
  vlmtest::LoopbackHttpServer server([&](const vlmtest::HttpRequestSeen &) { return vlmtest::HttpAnswer{200, "OK", {}, big}; });
  QTemporaryDir dir;
  QFile file(dir.filePath("body.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  Recorder r;
  r.client.RcvdStream = &file;
  ASSERT_TRUE(r.run(server.url("/")));
  file.close();
  EXPECT_EQ(file.size(), big.size());
}

// A file that cannot take the whole body fails the transfer with the system's reason, wherever the
// write that fails falls: in a piece, in the file's 16 KiB buffer flushed when the transfer ends,
// or in a write cut short at the limit. A body that fits arrives whole. The body comes in 4 KiB
// pieces; the file is buffered as the program's download file is, or unbuffered.
TEST_F(HttpClientTest, AFileThatCannotTakeTheBodyFailsTheTransferWithTheSystemsReason)
{
  constexpr qint64 kLimit = 256 * 1024;
  constexpr qint64 kBuffer = 16 * 1024;
  // Sizes around the limit and around the limit plus or minus one buffer, so the failing write
  // falls in a piece, in the final flush or in a partial write; for example kLimit - kBuffer is
  // 245760 bytes.
  const qint64 sizes[] = {kLimit - kBuffer - 1, kLimit - kBuffer, kLimit - kBuffer + 1, kLimit - 1, kLimit,
                          kLimit + 1, kLimit + 4096, kLimit + 8192, kLimit + kBuffer - 1, kLimit + kBuffer,
                          kLimit + kBuffer + 1, kLimit + 2 * kBuffer};
  for (const bool buffered : {true, false}) {
    for (const qint64 size : sizes) {
      SCOPED_TRACE(QStringLiteral("%1 bytes, %2").arg(size).arg(buffered ? "buffered" : "unbuffered").toStdString());
      QByteArray page(size, 'p');
      // A newline every 80 bytes, at 79, 159 and so on, makes the page text lines.
      for (qint64 at = 79; at < size; at += 80)
        page[at] = '\n';
      vlmtest::LoopbackHttpServer server([&](const vlmtest::HttpRequestSeen &) {
        vlmtest::HttpAnswer answer;
        answer.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(size) +
                     "\r\nConnection: close\r\n\r\n";
        // The shared counter keeps its place across copies of the callback; each call hands out
        // the next 4096 bytes, and an empty piece once the page is sent.
        auto sent = std::make_shared<qint64>(0);
        answer.more = [&page, sent] {
          const QByteArray piece = page.mid(*sent, 4096);
          *sent += piece.size();
          return piece;
        };
        // A 1 ms pause between pieces, so the body comes in separate pieces.
        answer.trickleMs = 1;
        return answer;
      });
      QTemporaryDir dir;
      QFile file(dir.filePath("body.txt"));
      ASSERT_TRUE(file.open(buffered ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Unbuffered));
      Recorder r;
      r.client.RcvdStream = &file;
      {
        // The limit holds only while the transfer runs and is lifted before close, so every
        // failing write, including the buffer's flush at the end, must happen inside the transfer.
        vlmtest::FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.set());
        ASSERT_TRUE(r.run(server.url("/")));
      }
      file.close();
      EXPECT_EQ(r.doneCount, 1);
      // The status stays 200 even when writing the body fails.
      EXPECT_EQ(r.client.StatusCode(), 200);
      if (size <= kLimit) {
        EXPECT_EQ(r.done, kHttpErrorNone) << r.client.ErrorText().toStdString();
        QFile written(file.fileName());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() == page) << "the page arrives whole";
      } else {
        EXPECT_EQ(r.done, kHttpErrorStream);
        // The system's reason follows the client's own text.
        EXPECT_EQ(r.client.ErrorText(), "The received data could not be written: File too large");
      }
    }
  }
}

class HttpsTest : public HttpClientTest {
protected:
  static QSslCertificate certificate()
  {
    // If the file cannot be read, the certificate is null, which the test checks before starting
    // the server.
    QFile f(QStringLiteral(VLM_TEST_DATA_DIR "/http/loopback.pem"));
    f.open(QIODevice::ReadOnly);
    return QSslCertificate(f.readAll());
  }
  static QSslKey key()
  {
    QFile f(QStringLiteral(VLM_TEST_DATA_DIR "/http/loopback.key"));
    f.open(QIODevice::ReadOnly);
    return QSslKey(f.readAll(), QSsl::Rsa);
  }
};

TEST_F(HttpsTest, TrustedCertificateFetchesUntrustedFails)
{
  ASSERT_FALSE(certificate().isNull());
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) { return vlmtest::HttpAnswer{200, "OK", {}, "secure"}; },
                                     certificate(), key());
  Recorder trusted;
  // Trusting the loopback certificate as an extra authority lets the handshake succeed.
  trusted.client.setExtraCaCertificates({certificate()});
  ASSERT_TRUE(trusted.run(server.url("/")));
  EXPECT_EQ(trusted.done, kHttpErrorNone);
  EXPECT_EQ(trusted.body.data(), "secure");

  // On the heap, so it can be destroyed before the settling loop below.
  auto untrusted = std::make_unique<Recorder>();
  ASSERT_TRUE(untrusted->run(server.url("/")));
  EXPECT_EQ(untrusted->done, kHttpErrorTls);
  EXPECT_TRUE(untrusted->body.data().isEmpty());
  // The network layer's TLS state goes with its deferred deletions and its thread's end.
  untrusted.reset();
  QElapsedTimer settle;
  settle.start();
  // For 300 ms, posted deletions and other events are processed before the test ends.
  while (settle.elapsed() < 300) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

} // namespace
