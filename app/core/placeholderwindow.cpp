// The stand-in window.
#include "app/core/placeholderwindow.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/instance/messagewindow.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {
constexpr const char* kNotice =
    "Velmora Lite: the editor window is not built yet. This instance stays open so that other starts "
    "can hand their command lines to it; close its window or start the program with -Quit to end it.";
}

bool runPlaceholderWindow()
{
  // The notice is printed as well as shown, so a start from a terminal sees it too.
  std::fprintf(stderr, "%s\n", kNotice);
  QLabel window(QString::fromUtf8(kNotice));
  window.setWordWrap(true);
  window.setWindowTitle(QStringLiteral("Velmora Lite"));
  window.setMinimumWidth(420);
  // The message window, parented to the label, receives other starts' command lines. When it
  // cannot listen, this instance still runs alone.
  TVLMEditorMessageWindow messages(&window);
  if (!messages.isListening())
    std::fprintf(stderr, "Velmora Lite: other starts cannot reach this one: %s\n", qPrintable(messages.errorText()));

  QTimer drain;
  // Every 100 ms the queue is drained from the front. Each entry is removed before it is printed
  // and appended to the window text.
  QObject::connect(&drain, &QTimer::timeout, [&] {
    StringArrayStoreW& queue = prg->runState->commandQueue;
    while (queue.getCount() > 0) {
      const std::u16string entry = queue.getPointer(0)->text.toU16String();
      queue.deleteFrom(0) ;
      std::printf("Queued: %s\n", QString::fromStdU16String(entry).toUtf8().constData());
      std::fflush(stdout);
      window.setText(window.text() + QStringLiteral("\n") + QString::fromStdU16String(entry));
      // Leading blanks are ignored and case does not matter. The return leaves any later entries
      // in the queue.
      if (QString::fromStdU16String(entry).trimmed().startsWith(QStringLiteral("-quit"), Qt::CaseInsensitive)) {
        prg->runState->runFlags |= kRunQuit | kRunQuietStart;
        window.close();
        QApplication::quit();
        return;
      }
    }
  });
  drain.start(100);
  window.show();
  QApplication::exec();
  // Set however the loop ended: window closed or "-Quit".
  prg->runState->shuttingDown = 1;
  return true;
}
