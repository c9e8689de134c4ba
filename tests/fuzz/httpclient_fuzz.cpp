// Fuzz target: the HTTP client's reading of headers and body. The input is what a server on
// 127.0.0.1 sends before it closes the connection. Every transfer ends exactly once, the client is
// ready again, and the body kept is what was counted and never over the limit; a completed body
// is never short of its Content-Length.
#include <cstdlib>
#include <memory>

#include <QBuffer>
#include <QCoreApplication>
#include <QStringList>

#include "fuzzsupport.h"
#include "platform/qt/http/httpclient.h"
#include "tests/support/loopbackhttpserver.h"

namespace {

constexpr qint64 kLimit = 16 * 1024;

struct Setup {
  std::unique_ptr<QCoreApplication> application;
  std::unique_ptr<vlmtest::LoopbackHttpServer> server;
  QByteArray answer;
  Setup()
  {
    static int argc = 1;
    static char name[] = "httpclient_fuzz";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QCoreApplication>(argc, argv);
    server = std::make_unique<vlmtest::LoopbackHttpServer>([this](const vlmtest::HttpRequestSeen&) {
      vlmtest::HttpAnswer reply;
      reply.raw = answer;
      return reply;
    });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size < 2) return 0;
  // The first byte chooses what the limit means; the rest is the answer.
  const BodyLimit mode = (data[0] & 1) ? BodyLimit::Stop : BodyLimit::Fail;
  setup.answer = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  QBuffer body;
  body.open(QIODevice::ReadWrite);
  THttpCli client;
  client.RcvdStream = &body;
  client.URL = setup.server->url(QStringLiteral("/"));
  client.setMaxBodyBytes(kLimit, mode);
  client.setTimeoutMs(2000);
  client.setTransferLimitMs(3000);
  int ends = 0;
  int error = -1;
  QStringList lengths;  // the final response's Content-Length values
  QObject::connect(&client, &THttpCli::OnLocationChange, [&] {
    THttpCli::truncateStream(&body);
    lengths.clear();
  });
  QObject::connect(&client, &THttpCli::OnHeaderData, [&](const QString& line) {
    if (line.startsWith(QLatin1String("Content-Length: "), Qt::CaseInsensitive)) lengths << line.mid(16);
  });
  QObject::connect(&client, &THttpCli::OnRequestDone, [&](int e) {
    ++ends;
    error = e;
  });
  if (!client.GetASync()) std::abort();
  if (!vlmtest::waitUntil([&] { return ends > 0; })) std::abort();  // it ends by its own limits; this only catches a hang
  QCoreApplication::processEvents();
  if (ends != 1 || client.State() != HttpState::Ready) std::abort();
  if (body.data().size() > kLimit || body.data().size() != client.BodyBytes()) std::abort();
  if (error == kHttpErrorNone && !client.BodyCut() && lengths.size() == 1 && client.StatusCode() != 204 &&
      client.StatusCode() != 304) {
    bool known = false;
    // Read as the network layer reads it: a value with other than ASCII blanks around it is no
    // length at all, and the body runs to the end of the connection.
    const qint64 declared = lengths[0].toLatin1().trimmed().toLongLong(&known);
    if (known && client.BodyBytes() < declared) std::abort();
  }
  if (error != kHttpErrorNone && client.ErrorText().isEmpty()) std::abort();
  return 0;
}
