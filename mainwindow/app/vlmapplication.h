// The program's application object: a QApplication whose event delivery never lets an exception
// escape into Qt. A handler that throws has its exception shown to the user and the event is
// taken as handled, as the program's other frameworks did with a failing event handler.
#pragma once

#include <QApplication>

#include <functional>
#include <string>

class VlmApplication : public QApplication {
  Q_OBJECT
public:
  VlmApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Runs one delivery; an exception it raises is shown and the delivery counts as handled.
  static bool deliverCatching(const std::function<bool()>& deliver);

  // The application's standard exception display: a message box with the application title and
  // the exception's text.
  static void ShowException(const std::u16string& message);
};
