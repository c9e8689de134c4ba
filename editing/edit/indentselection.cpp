// The command a key or button becomes when the view has a selection.
#include "editing/edit/indentselection.h"

#include "platform/qt/edit/editcommands.h"

int MapIndentCommand(int command, bool hasSelection, bool toPreviousIndent)
{
  if (!hasSelection)
    return command;
  switch (command) {
  case vlm::sedTab:
  case vlm::sedIndent:
  case vlm::sedIndentToPrevIndent:
    return toPreviousIndent ? vlm::sedIndentToPrevIndent : vlm::sedIndent;
  case vlm::sedUnIndent:
  case vlm::sedUnIndentToPrevIndent:
    return toPreviousIndent ? vlm::sedUnIndentToPrevIndent : vlm::sedUnIndent;
  default:
    return command;
  }
}
