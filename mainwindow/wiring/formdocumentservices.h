// The document services while the main form lives: the pane answers of PaneDocumentServices,
// and the validator engine's answers for the documents' kept results.
#pragma once

#include "mainwindow/panes/panedocumentservices.h"

class FormDocumentServices : public PaneDocumentServices {
public:
  using PaneDocumentServices::PaneDocumentServices;
};
