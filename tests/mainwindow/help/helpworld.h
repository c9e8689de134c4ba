// The wired main form with the real engine in its recording mode: display calls (help topics,
// web pages, local files) are recorded instead of opened, and read back.
#pragma once

#include "../results/validationworld.h"

#include <QString>

#include <string>

class HelpWorld : public ValidationWorld {
protected:
  // The form made and the engine recording.
  TVLMQEForm& makeRecordingForm();
  // What the last display call opened (empty: none yet).
  std::u16string lastDisplayed();
  // Opens a file of the home folder with these bytes as the current document, then runs an idle
  // call; its path.
  QString openFile(const char* name, const QByteArray& bytes);
  // Waits (processing events) until the file exists and is complete, up to 10 s.
  static QByteArray waitForFile(const QString& file);
};
