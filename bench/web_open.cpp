// Fetching a 5 MB page from a server thread on 127.0.0.1: the fetch in synchronous mode (file
// written, progress dialog offscreen) against `curl -s -o` on the same page in the same run, then
// the whole Open from the Web to the document shown. Usage: web_open [runs]
#include "app/core/prgclass.h"
#include "app/core/programstart.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/mainformrun.h"
#include "mainwindow/web/openfromweb.h"
#include "mainwindow/web/updatecheckform.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/web/fileinfoextraclass.h"
#include "support/benchtiming.h"
#include "support/benchworld.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers every GET with the page, one connection at a time, until stopped.
class PageServer {
public:
  explicit PageServer(QByteArray page) : page_(std::move(page))
  {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays 0 from the zeroed address, so the kernel picks a free loopback port;
    // getsockname below reads it back into port_ for url().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The thread starts last, once fd_, page_ and port_ are set, because serve() reads them from
    // the other thread.
    thread_ = std::thread([this] { serve(); });
  }
  ~PageServer()
  {
    // stop_ is set before the shutdown so that when accept fails on the shut socket, serve()
    // returns instead of looping; join then waits for it.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/page.html").arg(port_); }

private:
  void serve()
  {
    // The header is built once for every connection; Content-Length and Connection: close let the
    // client read exactly the page and then see the end.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                            QByteArray::number(page_.size()) + "\r\nConnection: close\r\n\r\n";
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0)
        return;
      QByteArray request;
      char buffer[4096];
      // Reads only until the blank line that ends the request headers, or until EOF or an error;
      // the request's content is never looked at, so every request gets the same page.
      while (!request.contains("\r\n\r\n")) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
          break;
        request.append(buffer, n);
      }
      const QByteArray out = head + page_;
      // write may send only part of the buffer, so it continues from sent until everything is out;
      // an error or a closed client ends this connection only.
      for (qsizetype sent = 0; sent < out.size();) {
        const ssize_t n = ::write(client, out.constData() + sent, static_cast<size_t>(out.size() - sent));
        if (n <= 0)
          break;
        sent += n;
      }
      ::close(client);
    }
  }

  QByteArray page_;
  int fd_ = -1;
  quint16 port_ = 0;
  // Atomic because the destructor writes it on the main thread while serve() reads it on the
  // server thread.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace

int main(int argc, char **argv)
{
  BenchHome dir;
  QApplication app(argc, argv);
  // The optional first argument sets the count, but never below 1: a non-number parses as 0 and
  // becomes 1; without one it is 5.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ScriptedDialogs dialogs;

  BenchEditor editor(dir);
  prg->interfaceSettings->Flags4 |= kFlags4AutoCloseProgress;

  QByteArray page = "<!DOCTYPE html>\n<html><head><title>Benchmark</title></head><body>\n";
  // Grows in whole paragraphs until at least 5 MiB, so the page ends up a little larger.
  while (page.size() < 5 * 1024 * 1024)
    page += "<p>Lorem ipsum dolor sit amet, <a href=\"x.html\">consectetur</a> adipiscing elit.</p>\n";
  page += "</body></html>\n";
  PageServer server(page);

  const QString target = dir.path() + "/home/fetched.html";
  // Each run overwrites the same target file; a failed or short fetch is only reported on stderr,
  // and its time still counts.
  const double fetchMs = bestOf(runs, [&] {
    fileinfoextraclass request;
    request.URL.setString(server.url().toStdU16String().c_str());
    request.localFile.setString(target.toStdU16String().c_str());
    request.state = kWebSynchronous;
    if (request.Fetch() != 0 || QFile(target).size() != page.size())
      std::fprintf(stderr, "the fetch failed\n");
  });
  const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
  double curlMs = 0;
  // Without curl, curlMs stays 0 and the ratio line below is skipped.
  if (curl.isEmpty()) {
    std::fprintf(stderr, "curl is not installed: only the editor is timed\n");
  } else {
    curlMs = bestOf(runs, [&] {
      QProcess p;
      p.start(curl, {QStringLiteral("-s"), QStringLiteral("-o"), dir.path() + "/home/curl.html", server.url()});
      p.waitForFinished(-1);
    });
  }
  // Dividing by 1 << 20 gives the size in MiB.
  std::printf("Fetching a %.2f MB page from 127.0.0.1 (best of %d)\n", static_cast<double>(page.size()) / (1 << 20), runs);
  std::printf("  Fetch, synchronous      %9.1f ms\n", fetchMs);
  std::printf("  curl -s -o              %9.1f ms\n", curlMs);
  if (curlMs > 0)
    std::printf("  ratio fetch / curl      %9.2f (goal at most 2)\n", fetchMs / curlMs);

  // Open from the Web to the document shown: download, open as an untitled web document.
  DocumentList &documents = *prg->runState->documents;
  // The first opened page takes the place of the untouched blank document: count web documents.
  const auto webDocuments = [&] {
    unsigned n = 0;
    for (unsigned i = 0; i < documents.getCount(); ++i)
      if (documents.getPointer(i) && documents.getPointer(i)->IsFromWeb())
        ++n;
    return n;
  };
  const double openMs = bestOf(runs, [&] {
    // Waits for the count to rise rather than for the request to end, pumping events for at most 5
    // ms at a time so the download and the open can run; if no web document appears, the loop
    // never ends.
    const unsigned before = webDocuments();
    auto *request = new fileinfoextraclass;
    request->URL.setString(server.url().toStdU16String().c_str());
    StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy);
    while (webDocuments() == before)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  });
  std::printf("  Open from the Web, page shown %6.1f ms\n", openMs);
  return 0;
}
