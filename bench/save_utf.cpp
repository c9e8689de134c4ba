// A plain File > Save of a 50 MB page in UTF-8 and in UTF-16, against the write alone: the save's
// questions before writing (characters the encoding cannot hold) should cost next to nothing where
// the encoding holds every character. Each measurement runs in its own child process on the same
// input, three a side (the best counts); each checks that the file it wrote holds the document.
// Usage: save_utf [megabytes]  (default 50). Prints times in ms and the ratio save / write.
#include "support/benchworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

enum class Side { save, write };

void writeTestFile(const QString &path, long megabytes)
{
  const std::string block = "<div class=\"item\"><p>Caf\xC3\xA9 cr\xC3\xA8me &amp; \xE4\xB8\xAD\xE6\x96\x87 "
                            "\xF0\x9F\x98\x80 in a paragraph</p>\r\n  <a href=\"page.html\">a link</a></div>\r\n";
  std::string all = "<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n";
  all.reserve(static_cast<std::size_t>(megabytes) << 20);
  while (all.size() < (static_cast<std::size_t>(megabytes) << 20))
    all += block;
  all += "</body></html>\r\n";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(all.data(), static_cast<qint64>(all.size())) < 0)
    std::exit(2);
}

// One measurement in this process: opens the page, marks it changed and saves it in codePage,
// through the save command or through the write alone. Prints the time in ms; 0 when the written
// file holds the document.
int measure(const QString &source, int codePage, Side side)
{
  BenchHome home;
  int argc = 1;
  char name[] = "save_utf";
  char *argv[] = {name, nullptr};
  QApplication app(argc, argv);
  BenchEditor editor(home);
  const QString target = home.path() + "/home/page.html";
  QFile::copy(source, target);
  FormPanes &panes = *editor.form->Panes();
  if (panes.addNewFileTab(nullptr, target.toStdU16String(), 65001, kAddNoTypeQuestion | kAddNoValidate) != 0)
    return 3;
  fileinfoclass *document = panes.files().FindOpenDocument(target.toStdU16String().c_str());
  if (!document || !document->editDocument)
    return 3;
  document->saveCodePage = codePage;
  document->saveBom = codePage == 65001 ? 0 : 1;
  document->editDocument->insertText(0, u" ");
  const auto t = Clock::now();
  const int result = side == Side::save ? panes.files().SaveFileTab(nullptr, document, kSaveNoDiskCheck)
                                        : document->Save(target.toStdU16String().c_str(), codePage, document->saveBom != 0, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  // The written file starts as the document does, in the encoding asked for, and is at least as
  // long as the page it came from.
  QFile written(target);
  const QByteArray start = written.open(QIODevice::ReadOnly) ? written.read(6) : QByteArray();
  const QByteArray expected = codePage == 65001 ? QByteArray(" <!DOC") : QByteArray("\xFF\xFE \0<\0", 6);
  if (result != 0 || start != expected || written.size() < QFileInfo(source).size() ||
      document->editDocument->isModified()) {
    std::fprintf(stderr, "the save did not write the document (result %d)\n", result);
    return 4;
  }
  std::printf("%.1f\n", ms);
  return 0;
}

// Runs one measurement in a child process and reads its time.
double inChild(const char *self, const QString &source, int codePage, Side side)
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    std::exit(5);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    const std::string page = std::to_string(codePage);
    execl(self, self, "--measure", source.toLocal8Bit().constData(), page.c_str(), side == Side::save ? "save" : "write",
          static_cast<char *>(nullptr));
    _exit(6);
  }
  close(pipeFds[1]);
  char buffer[64] = {};
  const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - 1);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measurement failed (code page %d)\n", codePage);
    std::exit(7);
  }
  return std::atof(buffer);
}

} // namespace

int main(int argc, char **argv)
{
  if (argc == 5 && std::string(argv[1]) == "--measure")
    return measure(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                   std::string(argv[4]) == "save" ? Side::save : Side::write);
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
  BenchHome inputs;
  const QString source = inputs.path() + "/page.html";
  writeTestFile(source, megabytes);
  // The best of three fresh runs a side, taken in turn: what the work costs, not what a busy
  // machine adds to it.
  constexpr int kRounds = 3;
  for (int codePage : {65001, 1200}) {
    double save = 1e300, write = 1e300;
    for (int round = 0; round < kRounds; ++round) {
      save = std::min(save, inChild(argv[0], source, codePage, Side::save));
      write = std::min(write, inChild(argv[0], source, codePage, Side::write));
    }
    std::printf("%ld MB, code page %5d: save %.1f ms, write alone %.1f ms, ratio %.2f\n", megabytes, codePage, save,
                write, write > 0 ? save / write : 0.0);
  }
  return 0;
}
