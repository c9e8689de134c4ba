/*
 * These services answer the documents through the main form and the validator engine. Engine
 * questions go through UsableEngine or EngineFreeHandle, and results-pane calls pass the global
 * VLMQEForm on to helper functions. Only showUserMessage checks for a missing form: without one,
 * it falls back to the pane services' own message.
 */
#include "mainwindow/wiring/formdocumentservices.h"

#include "mainwindow/encoding/textencodinglist.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/results/validationcommands.h"

void FormDocumentServices::freeResultHandle(int handle) { EngineFreeHandle(handle, 0); }

int FormDocumentServices::engineInteger(int handle, int code)
{
  const vlm::engineapi::EntryPoints* engine = UsableEngine();
  // The answer is -1 when no usable engine exists, so callers can tell this case apart from any
  // value the engine returns.
  return engine ? engine->VLMGetIntegerEZ(handle, code) : -1;
}

int FormDocumentServices::showUserMessage(const char16_t *content, const char16_t *caption, ZRTDInfo *extras,
                                          const char16_t *instruction, unsigned flags)
{
  // While no main form exists, the plain message of PaneDocumentServices is used.
  if (!VLMQEForm)
    return PaneDocumentServices::showUserMessage(content, caption, extras, instruction, flags);
  return VLMQEForm->ShowUserMessage(content, caption, extras, instruction, flags);
}

const std::vector<TextEncodingEntry>& FormDocumentServices::textEncodings() { return TextEncodingList(); }

void FormDocumentServices::updateMessages(fileinfoclass &document) { UpdateDocumentMessages(document); }

void FormDocumentServices::refreshLineHighlights(fileinfoclass &document)
{
  RefreshDocumentLineHighlights(VLMQEForm, document);
}

void FormDocumentServices::clearResultsList(fileinfoclass &document) { DocumentResultsCleared(VLMQEForm, document); }

bool FormDocumentServices::resultsListShowsOther(const fileinfoclass &document)
{
  return ResultsListShowsOther(VLMQEForm, document);
}

void FormDocumentServices::clearViewHighlights(fileinfoclass &document)
{
  ClearDocumentViewHighlights(VLMQEForm, document);
}
