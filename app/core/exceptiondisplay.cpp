// Standard exception display.
#include "app/core/exceptiondisplay.h"
#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "foundation/exception.h"

void ShowApplicationException(const std::exception& error)
{
  std::u16string text;
  // The program's own Exception shows its class name and message; any other std::exception goes
  // through exceptionMessage.
  if (const auto* e = dynamic_cast<const Exception*>(&error))
    text = std::u16string(e->className()) + u": " + e->message();
  else
    text = exceptionMessage(error);
  // The box has no owner, so it can show before any window exists.
  ShowPlainMessageBox(nullptr, text.c_str(), u"Velmora Lite", 0x10);
}
