/*
 * Test helpers for a main form whose engine records display calls instead of opening them. Each
 * test builds the form with makeRecordingForm, drives it, then reads the record back with
 * lastDisplayed or polls an output file with waitForFile.
 */
#include "helpworld.h"

#include "engine/vlmengineapi.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace api = vlm::engineapi;

TVLMQEForm& HelpWorld::makeRecordingForm()
{
  TVLMQEForm& made = makeForm();
  // Turns recording on only after makeForm returns, so display calls made while the form is built
  // are not switched into recording by this call.
  EXPECT_EQ(engine().VLMSetInteger3(api::kGlobalDisplayRecord, 1), 0);
  return made;
}

std::u16string HelpWorld::lastDisplayed()
{
  const char16_t* text = engine().VLMGetString3W(api::kGlobalLastDisplayed);
  // A null string from the engine, when nothing has been displayed yet, comes back as an empty
  // string instead of being dereferenced.
  return text ? std::u16string(text) : std::u16string();
}

QString HelpWorld::openFile(const char* name, const QByteArray& bytes)
{
  const QString file = writeFile(name, bytes);
  mainFormHooks().openDocument(file.toStdU16String());
  // The commands act on the current document, so one idle call is needed after opening before the
  // test can use them.
  form->ApplicationEvents1Idle();  // the commands follow the new current document
  return file;
}

QByteArray HelpWorld::waitForFile(const QString& file)
{
  QElapsedTimer clock;
  clock.start();
  // Polls up to 120000 ms, reading the whole file each pass and pausing 20 ms after processing
  // events; a file that never ends with "END\n" yields an empty array.
  while (clock.elapsed() < 120000) {
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = in.readAll();
      if (bytes.endsWith("END\n"))
        return bytes;
    }
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return {};
}
