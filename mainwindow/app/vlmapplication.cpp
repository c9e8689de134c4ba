// Event delivery that catches exceptions.
#include "mainwindow/app/vlmapplication.h"

#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "app/ui/applicationtitle.h"
#include "foundation/exception.h"

namespace {

constexpr unsigned kIconError = 0x10;

} // namespace

VlmApplication::VlmApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VlmApplication::notify(QObject* receiver, QEvent* event)
{
  // Every event delivered by the application passes through deliverCatching.
  return deliverCatching([&] { return QApplication::notify(receiver, event); });
}

bool VlmApplication::deliverCatching(const std::function<bool()>& deliver)
{
  // After a caught exception, true is returned, so Qt takes the event as handled and delivers it
  // to no one else.
  try {
    return deliver();
  } catch (const Exception& e) {
    ShowException(e.message());
  } catch (const std::exception& e) {
    ShowException(exceptionMessage(e));
  } catch (...) {
    ShowException(u"Unknown exception.");
  }
  return true;
}

void VlmApplication::ShowException(const std::u16string& message)
{
  // A full stop is added unless the text already ends with one; an empty text stays empty, and an
  // empty application title falls back to a fixed caption.
  std::u16string text = message;
  if (!text.empty() && text.back() != u'.')
    text += u'.';
  const std::u16string& title = applicationTitle();
  const std::u16string caption = title.empty() ? std::u16string(u"Velmora Lite") : title;
  ShowPlainMessageBox(nullptr, text.c_str(), caption.c_str(), kIconError);
}
