// The standard internal-error boxes and the exception text helper.
#include "app/dialogs/errorreports.h"

#include "app/dialogs/taskdialog.h"
#include "foundation/exception.h"

#include <QString>

int ReportFunctionError(int code, const char16_t *functionName, const char16_t *text)
{
  // A null name or text counts as empty: ReportFunctionError(5, u"Open", nullptr) shows "…for
  // Open(): " and returns 5.
  std::u16string content = u"Velmora error in function or function call for ";
  content += functionName ? functionName : u"";
  content += u"(): ";
  content += text ? text : u"";
  ShowTaskDialog(nullptr, content.c_str(), u"Velmora Error", 0x10010, u"Error in function or function call.",
                 nullptr);
  return code;
}

int VLMError(int code, const char16_t *functionName, int kind)
{
  // Any kind other than 1 ignores functionName and reports under the name VLMError itself.
  if (kind == 1)
    return ReportFunctionError(code, functionName, u"NULL passed for needed parameter");
  return ReportFunctionError(code, u"VLMError", u"internal error in VLMError(); an error generated another error");
}

std::u16string exceptionMessage(const std::exception &error)
{
  // The program's own Exception gives its UTF-16 message directly; any other exception's what() is
  // read as UTF-8.
  if (auto *own = dynamic_cast<const Exception *>(&error))
    return own->message();
  return QString::fromUtf8(error.what()).toStdU16String();
}

bool AppendErrorText(const std::exception &error, StrStoreW &text, ZRTDInfo *extras)
{
  std::u16string message = exceptionMessage(error);
  // An empty message leaves text untouched and still counts as success.
  if (message.empty())
    return true;
  text.append(u"\n\nError: ");
  text.append(std::u16string_view(message));
  // The match ignores case but must cover the whole message; the footer is set only when extras is
  // given, yet false comes back either way.
  if (QString::fromStdU16String(message).compare(u"Invalid (or not set) default system printer",
                                                   Qt::CaseInsensitive) == 0) {
    if (extras)
      extras->setFooterInfo(u"Please make sure that at least one printer has been added (installed) and that a "
                            u"default printer has been set.",
                            0);
    return false;
  }
  return true;
}
