// Deleting an inserter: its toolbar (when the window has not deleted it yet), then its items.
#include "app/core/inserterclass.h"

#include "platform/qt/toolbars/insertertoolbar.h"

inserterclass::~inserterclass()
{
  deleteToolbar();
  items.reset();
}

void inserterclass::deleteToolbar()
{
  delete toolbar.data();
  toolbar = nullptr;
}
