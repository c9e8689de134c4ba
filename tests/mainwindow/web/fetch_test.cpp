// The fetch of a web source in the wired program: what the request sends, redirects with the
// engine's cookie store and credentials, the outcomes and their messages, a busy request, and
// secrets kept out of the log.
#include "webworld.h"

#include "app/settings/interfaceclass.h"
#include "platform/qt/http/httpclient.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using vlmtest::HttpAnswer;
using vlmtest::HttpRequestSeen;

// Fetch adds nothing to WebWorld; it only gives the single-case tests below their own suite name
// inside that fixture.
class Fetch : public WebWorld {};

TEST_F(Fetch, RequestCutsTheFragmentAndSendsTheChosenHeaders)
{
  // Every request gets the same 200 answer; only the request the client sends is under test here.
  vlmtest::LoopbackHttpServer server([](const HttpRequestSeen &) { return HttpAnswer{200, "OK", {{"Content-Type", "text/plain"}}, "x"}; });
  // The fragment "#part" is part of the address handed over but must never reach the server, as
  // the path check below shows.
  auto request = syncRequest(server.url("/page.html#part"));
  request->agent = webAgentEntry(u"Agent Under Test");
  request->acceptLanguage.setString(u"de");
  ASSERT_EQ(request->Fetch(), 0);
  ASSERT_EQ(server.requests().size(), 1);
  const HttpRequestSeen &seen = server.requests()[0];
  EXPECT_EQ(seen.path, "/page.html");
  // URL keeps the address as given, fragment included, while requestURL holds the one actually
  // requested without it.
  EXPECT_EQ(QString::fromStdU16String(request->URL.toU16String()), server.url("/page.html#part"));
  EXPECT_EQ(QString::fromStdU16String(request->requestURL.toU16String()), server.url("/page.html"));
  EXPECT_EQ(seen.header("User-Agent"), "Agent Under Test");
  EXPECT_EQ(seen.header("Accept-Language"), "de");
  // The request asks the server to close the connection after answering, so each fetch uses a
  // fresh connection.
  EXPECT_EQ(seen.header("Connection"), "close");
  const QString log = logOf(*request);
  // The log is streamed on failure so a missing line can be told apart from differently worded
  // ones.
  EXPECT_TRUE(log.contains("Proxy> No proxy being used")) << log.toStdString();
  EXPECT_TRUE(log.contains("Command> GET /page.html HTTP/1.1"));
  EXPECT_TRUE(log.contains("Header> HTTP/1.1 200 OK"));
  // The client stays reachable after the fetch; with no proxy configured, its four proxy fields
  // must all stay empty.
  THttpCli *client = request->httpClient();
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->Proxy.isEmpty() && client->ProxyPort.isEmpty() && client->ProxyUsername.isEmpty() &&
              client->ProxyPassword.isEmpty());

  // No agent of ours: only the network layer's fixed one goes out.
  auto plain = syncRequest(server.url("/"));
  // An empty agent entry sends the client's kNetworkLayerAgent constant instead of a blank
  // User-Agent.
  plain->agent = webAgentEntry(u"");
  ASSERT_EQ(plain->Fetch(), 0);
  EXPECT_EQ(server.requests().last().header("User-Agent"), THttpCli::kNetworkLayerAgent);
}

TEST_F(Fetch, RedirectKeepsTheLastResponseStoresCookiesForTheAnsweringHostAndDropsCredentials)
{
  // second is captured by reference and filled in only after the server exists, because the
  // address depends on the server's port; the handler reads it only once a request arrives.
  QString second;
  vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &seen) {
    // Only /start redirects; any other path, such as /end or /other, gets the final page that sets
    // the cookie.
    if (seen.path == "/start")
      return HttpAnswer{302, "Found", {{"Location", second.toLatin1()}, {"X-First", "yes"}}, "first"};
    return HttpAnswer{200, "OK", {{"Content-Type", "text/html"}, {"Set-Cookie", "flavour=ginger; Path=/"}}, "final page"};
  });
  // The same server is reached under the host name "localhost", so the cookie store sees a
  // different host from the one server.url(path) uses, though one port answers both.
  second = server.url("/end", "localhost");
  auto request = syncRequest(server.url("/start"));
  request->flags |= kWebSendCredentials;
  request->userName.setString(u"user");
  request->password.setString(u"pw");
  ASSERT_EQ(request->Fetch(), 0);
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_TRUE(server.requests()[0].has("Authorization"));
  EXPECT_FALSE(server.requests()[1].has("Authorization"));
  // kWebRelocated marks that a redirect was followed, and location holds the address that answered
  // last.
  EXPECT_TRUE(request->flags & kWebRelocated);
  EXPECT_EQ(QString::fromStdU16String(request->location.toU16String()), second);
  // Only the final response is kept: its body is in the local file, and headerLines starts with
  // its status line, without the 302's X-First header.
  EXPECT_EQ(readFile(QString::fromStdU16String(request->localFile.toU16String())), "final page");
  EXPECT_EQ(request->headerLines.value(0), "HTTP/1.1 200 OK");
  EXPECT_FALSE(request->headerLines.contains("X-First: yes"));
  EXPECT_TRUE(logOf(*request).contains("Location> Changing to: " + second));

  // The second host's cookie goes back to it, not to the first host.
  auto again = syncRequest(server.url("/end", "localhost"));
  ASSERT_EQ(again->Fetch(), 0);
  EXPECT_TRUE(server.requests().last().header("Cookie").contains("flavour=ginger"));
  auto first = syncRequest(server.url("/other"));
  ASSERT_EQ(first->Fetch(), 0);
  EXPECT_FALSE(server.requests().last().header("Cookie").contains("flavour"));
}

// One row of the outcome table, which names the case and gives the answer to provoke and what
// Fetch, the dialog and the status line must show.
struct Outcome {
  const char *name;
  int status;  // 0: a refused connection
  QByteArray contentType;
  // The server answers with a redirect to a port where nothing listens, so the connection fails on
  // the second hop.
  bool relocateToClosedPort;
  // Fetch's expected return value: 0 for success, -1 for every failure in the table.
  int result;
  // Whether the failure instruction must tell the user to check the network connection.
  bool advice;
  bool footer404;
};

class FetchOutcomes : public WebWorld, public ::testing::WithParamInterface<Outcome> {};

TEST_P(FetchOutcomes, ResultMessageAndStatusLine)
{
  const Outcome o = GetParam();
  // A loopback port with no listener, used both directly (status 0) and as the redirect target.
  const quint16 closed = vlmtest::closedLoopbackPort();
  vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
    if (o.relocateToClosedPort)
      return HttpAnswer{302, "Found", {{"Location", QStringLiteral("http://127.0.0.1:%1/gone").arg(closed).toLatin1()}}, {}};
    // The reason phrase follows the status; any status other than 200, 404 or 301 gets "Internal
    // Server Error", which covers the 500 row.
    HttpAnswer answer{o.status, o.status == 200 ? "OK" : o.status == 404 ? "Not Found" : o.status == 301 ? "Moved Permanently" : "Internal Server Error", {}, "<p>body</p>"};
    if (!o.contentType.isEmpty())
      answer.headers.append({"Content-Type", o.contentType});
    return answer;
  });
  // With status 0 the request goes straight to the closed port and the server is never contacted.
  auto request = syncRequest(o.status == 0 ? QStringLiteral("http://127.0.0.1:%1/x").arg(closed) : server.url("/x"));
  // Only the failure dialogs are counted, so other dialogs shown during the fetch do not change
  // the checks.
  const auto failureDialogs = [this] {
    std::vector<TaskDialogSpec> failures;
    for (const auto &d : dialogs().shown())
      if (d.title == u"Velmora: Open From The Web Failed")
        failures.push_back(d);
    return failures;
  };
  EXPECT_EQ(request->Fetch(), o.result);
  // The completed flag is set whether the fetch succeeded or failed.
  EXPECT_TRUE(request->state & kWebCompleted);
  if (o.result == 0) {
    EXPECT_TRUE(failureDialogs().empty());
    // The charset parameter is split off: "text/html; charset=utf-8" yields content type
    // "text/html" and charset "utf-8".
    EXPECT_EQ(QString::fromStdU16String(request->contentType()), "text/html");
    EXPECT_EQ(QString::fromStdU16String(request->charset.toU16String()), "utf-8");
    EXPECT_EQ(request->GetFileType(), 1);
    EXPECT_TRUE(statusText().endsWith("Charset: utf-8")) << statusText().toStdString();
    return;
  }
  const auto failures = failureDialogs();
  ASSERT_EQ(failures.size(), 1u);
  const auto &shown = failures[0];
  EXPECT_EQ(shown.title, u"Velmora: Open From The Web Failed");
  // The status in the instruction is o.status, so both refused rows expect "Failed: 0", even the
  // one where a 302 arrived first.
  EXPECT_TRUE(QString::fromStdU16String(shown.instruction).startsWith(QStringLiteral("Failed: %1").arg(o.status)));
  // A 404 gets no network advice but a footer naming HTTP 404; the other failures get the advice
  // and no such footer.
  EXPECT_EQ(QString::fromStdU16String(shown.instruction).contains("check your network connection"), o.advice);
  EXPECT_EQ(QString::fromStdU16String(shown.footer).contains("HTTP 404"), o.footer404);
  EXPECT_TRUE(statusText().startsWith(QStringLiteral("Status: %1").arg(o.status)));
}

// The last argument names each instance after its row, for example
// Table/FetchOutcomes.ResultMessageAndStatusLine/NotFound.
INSTANTIATE_TEST_SUITE_P(Table, FetchOutcomes,
                         ::testing::Values(Outcome{"Html", 200, "text/html; charset=utf-8", false, 0, false, false},
                                           Outcome{"NotFound", 404, "text/html", false, -1, false, true},
                                           Outcome{"ServerError", 500, "text/html", false, -1, true, false},
                                           Outcome{"MovedWithoutAddress", 301, {}, false, -1, true, false},
                                           Outcome{"Refused", 0, {}, false, -1, true, false},
                                           Outcome{"RelocatedToClosedPort", 0, {}, true, -1, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Transfers that went wrong after the status arrived: a failure by what went wrong, in the dialog,
// the log and an error-coloured status line, never by the status the server sent.
struct Broken {
  const char *name;
  QByteArray raw;     // the answer as sent
  QByteArray piece;   // then sent again and again
  int trickleMs;
  int limitSeconds;         // OpenFromWebMaxTransferSeconds: short only where the time limit is the fault
  const char *instruction;  // the failure dialog starts with this
  const char *advice;       // and holds this
};

class FetchBroken : public WebWorld, public ::testing::WithParamInterface<Broken> {};

TEST_P(FetchBroken, FailsWithTheRealReason)
{
  const Broken b = GetParam();
  prg->interfaceSettings->OpenFromWebMaxPageSizeMB = 1;
  prg->interfaceSettings->OpenFromWebMaxTransferSeconds = b.limitSeconds;
  vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
    HttpAnswer answer;
    answer.raw = b.raw;
    // Only rows with a piece get a generator, so the others send their raw answer once and stop.
    if (!b.piece.isEmpty())
      answer.more = [piece = b.piece] { return piece; };
    answer.trickleMs = b.trickleMs;
    return answer;
  });
  std::vector<unsigned> kinds;
  // rfind at position 0 is a prefix test, so only "Status:" lines are recorded; exactly one is
  // expected, of kind 2.
  form->statusTextAsked = [&kinds](const std::u16string &text, unsigned kind) {
    if (text.rfind(u"Status:", 0) == 0)
      kinds.push_back(kind);
  };
  auto request = syncRequest(server.url("/x"));
  EXPECT_EQ(request->Fetch(), kWebFailed);
  std::vector<TaskDialogSpec> failures;
  for (const auto &d : dialogs().shown())
    if (d.title == u"Velmora: Open From The Web Failed")
      failures.push_back(d);
  ASSERT_EQ(failures.size(), 1u);
  const QString instruction = QString::fromStdU16String(failures[0].instruction);
  EXPECT_TRUE(instruction.startsWith(b.instruction)) << instruction.toStdString();
  EXPECT_TRUE(instruction.contains(b.advice)) << instruction.toStdString();
  EXPECT_EQ(kinds, std::vector<unsigned>{2u}) << "an error-coloured status line";
  EXPECT_TRUE(statusText().contains(", Failed: ")) << statusText().toStdString();
  const QString log = logOf(*request);
  // For the other rows within is empty, so only the common prefix of the limits line is required.
  const QString within = b.limitSeconds == 10 ? QStringLiteral("10 seconds (") : QString();
  EXPECT_TRUE(log.contains("Limits> A page of at most 1 MB, received within " + within)) << log.toStdString();
  EXPECT_TRUE(log.contains("Failure      = ")) << log.toStdString();
  EXPECT_LE(QFileInfo(QString::fromStdU16String(request->localFile.toU16String())).size(), 1024 * 1024);
}

// RedirectLoop points back to its own path until the redirect limit is hit; RedirectToAFile uses a
// scheme other than http or https; UnreadableChunkSize sends "zz" where a hexadecimal chunk size
// belongs.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchBroken,
    ::testing::Values(
        Broken{"ShortBody", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(32, 'x'), {}, 0, 3600,
               "Failed: The transfer was cut short", "check your network connection"},
        Broken{"EndlessBody", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n", QByteArray(64 * 1024, 'e'), 0, 3600,
               "Failed: The document is larger than the limit of 1 MB",
               "the setting \"OpenFromWebMaxPageSizeMB\" (in MB, 1 to 1048576) in the key "
               "\"Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface\" of \""},
        // Ten seconds: the status line must have arrived first, however loaded the machine.
        Broken{"Trickle", "HTTP/1.1 200 OK\r\n\r\n", "t", 100, 10, "Failed: The transfer took longer than the limit of 10 seconds",
               "OpenFromWebMaxTransferSeconds"},
        Broken{"UnreadableChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n\r\n", {}, 0, 3600,
               "Failed: The chunked body ended before its first chunk", "check your network connection"},
        Broken{"RedirectLoop", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", {}, 0, 3600,
               "Failed: Too many redirects", "check your network connection"},
        Broken{"RedirectToAFile", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n", {}, 0, 3600,
               "Failed: Redirect to an address that is not http or https", "check your network connection"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Fetch, SecondFetchWhileRunningIsRefusedAndChangesNothing)
{
  // The silent answer never replies, so the first fetch stays running for the rest of the test.
  vlmtest::LoopbackHttpServer server([](const HttpRequestSeen &) {
    HttpAnswer silent;
    silent.silent = true;
    return silent;
  });
  // Built by hand with kWebOpenAsNew rather than through syncRequest, so Fetch returns 0 while the
  // transfer is still pending.
  fileinfoextraclass request;
  request.URL.setString(server.url("/slow").toStdU16String().c_str());
  request.localFile.setString((path("home") + "/slow.txt").toStdU16String().c_str());
  request.state = kWebOpenAsNew;
  request.result = 0;
  // The completion must not open anything here: an unlinked host would; keep the request ours.
  ASSERT_EQ(request.Fetch(), 0);
  const std::u16string requested = request.requestURL.toU16String();
  // The second call is refused with kWebBusy and leaves requestURL as the first call set it.
  EXPECT_EQ(request.Fetch(), kWebBusy);
  EXPECT_EQ(request.requestURL.toU16String(), requested);
  THttpCli *client = request.httpClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->State(), HttpState::Busy);
  // Switching to kWebSynchronous before the abort means the completion has nothing to open.
  request.state = kWebSynchronous;  // nothing to open when it ends
  request.Abort();
  // Completion arrives asynchronously after Abort, so the test polls for the flag; an aborted
  // fetch ends as kWebFailed.
  ASSERT_TRUE(vlmtest::waitUntil([&] { return (request.state & kWebCompleted) != 0; }));
  EXPECT_EQ(request.result, kWebFailed);
}

TEST_F(Fetch, LogHoldsNoSecret)
{
  vlmtest::LoopbackHttpServer server([](const HttpRequestSeen &) {
    return HttpAnswer{200, "OK", {{"Set-Cookie", "session=s3cr3tvalue; Path=/; HttpOnly"}}, "x"};
  });
  auto request = syncRequest(server.url("/login"));
  request->flags |= kWebSendCredentials;
  request->userName.setString(u"alice");
  request->password.setString(u"hunter2pass");
  ASSERT_EQ(request->Fetch(), 0);
  auto again = syncRequest(server.url("/login"));
  again->flags |= kWebSendCredentials;
  again->userName.setString(u"alice");
  again->password.setString(u"hunter2pass");
  // The second fetch proves the session cookie was stored and is sent back, even though the log
  // masks it.
  ASSERT_EQ(again->Fetch(), 0);
  EXPECT_TRUE(server.requests().last().header("Cookie").contains("session=s3cr3tvalue"));
  const QString log = logOf(*request) + logOf(*again);
  EXPECT_FALSE(log.contains("hunter2pass"));
  EXPECT_FALSE(log.contains("s3cr3tvalue"));
  // Checks that the Basic credential encoding of user and password is not logged either.
  EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray("alice:hunter2pass").toBase64())));
  // In the logged Set-Cookie line only the value is replaced by kMask; the name and attributes
  // stay readable.
  EXPECT_TRUE(log.contains("Cookie> session=" + THttpCli::kMask + "; Path=/; HttpOnly")) << log.toStdString();
}

} // namespace
