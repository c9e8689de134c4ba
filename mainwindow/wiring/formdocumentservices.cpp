#include "mainwindow/wiring/formdocumentservices.h"

#include "mainwindow/encoding/textencodinglist.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"

void FormDocumentServices::freeResultHandle(int handle) { EngineFreeHandle(handle, 0); }

int FormDocumentServices::engineInteger(int handle, int code)
{
  const vlm::engineapi::EntryPoints* engine = UsableEngine();
  return engine ? engine->VLMGetIntegerEZ(handle, code) : -1;
}

const std::vector<TextEncodingEntry>& FormDocumentServices::textEncodings() { return TextEncodingList(); }
