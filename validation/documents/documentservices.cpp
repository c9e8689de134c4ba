// The default document services and the installed instance.
#include "validation/documents/documentservices.h"

#include "app/dialogs/taskdialog.h"

namespace {

// A function-local static, so the default services are built on first use and then last for the
// whole run.
DocumentServices &defaultServices()
{
  static DocumentServices services;
  return services;
}

// These services are not owned. While this is null, documentServices falls back to the defaults.
DocumentServices *installed = nullptr;

} // namespace

const std::vector<DocumentFileType> &DocumentServices::fileTypes()
{
  static const std::vector<DocumentFileType> none;
  return none;
}

const std::vector<TextEncodingEntry> &DocumentServices::textEncodings()
{
  static const std::vector<TextEncodingEntry> none;
  return none;
}

int DocumentServices::showUserMessage(const char16_t *content, const char16_t *caption, ZRTDInfo *extras,
                                      const char16_t *instruction, unsigned flags)
{
  // Flag 0x200 asks for no dialog, so the call returns 0 without showing anything.
  if (flags & 0x200)
    return 0;
  // Flag 1 is tested before flag 4, so a call with both gets the first dialog type. Any other
  // flags give the third.
  const unsigned type = (flags & 1) ? 0x10010 : (flags & 4) ? 0x10024 : 0x10040;
  return ShowTaskDialog(nullptr, content, caption, type, instruction, extras);
}

DocumentServices &documentServices()
{
  return installed ? *installed : defaultServices();
}

DocumentServices *installDocumentServices(DocumentServices *services)
{
  // The replaced services are returned so the caller can install them again later.
  DocumentServices *previous = installed;
  installed = services;
  return previous;
}
