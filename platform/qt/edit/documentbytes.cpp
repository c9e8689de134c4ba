#include "platform/qt/edit/documentbytes.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/sciutil.h"

#include <Qsci/qsciscintilla.h>

namespace vlm {

std::string_view DocumentUtf8(const EditDocument &document)
{
  using edit_detail::scintillaCall;
  const long bytes = scintillaCall(document.host(), QsciScintillaBase::SCI_GETLENGTH);
  if (bytes <= 0)
    return {};
  // The character pointer closes the buffer's gap, so the text is one run of bytes.
  const auto *p =
      reinterpret_cast<const char *>(scintillaCall(document.host(), QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return std::string_view(p, static_cast<std::size_t>(bytes));
}

} // namespace vlm
