// The drag-and-drop window on the main window: showing and hiding it where it was, the Drag and
// Drop menu's switches, the popup's commands, and the run over dropped files with the main
// window's tool runner, validator and status item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QRect;
class TDragDropForm;
class TVLMQEForm;

// Interface option bit ("Flags40"): the drag-and-drop window is shown.
inline constexpr uint32_t kF40DragDropWindow = 0x1000;

// Shows (made and placed on first show, without taking the focus) or hides the window by the
// option bit; hiding remembers its position.
void ShowDragDropWindow(TVLMQEForm& form);
// Stores the shown window's position (shut-down).
void SaveDragDropWindowPosition(TVLMQEForm& form);

// Where a window of that size remembered at left, top is shown: kept when it lies whole on one
// of the screens; otherwise brought onto the screen it overlaps most (the first one when none).
void PlaceOnScreens(int& left, int& top, int width, int height, const std::vector<QRect>& screens);

// The main window's commands.
void DragDropViewDragDropWindowClick(TVLMQEForm& form);
void HideDragDropWindowClick(TVLMQEForm& form);
void DragDropUseToolClick(TVLMQEForm& form);
void DragDropUseValidatorClick(TVLMQEForm& form);
void DragDropOptionsClick(TVLMQEForm& form);
void DragAndDropMenuPopup(TVLMQEForm& form);
// The popup's own commands.
void DropWindowRevalidateClick(TVLMQEForm& form);
void DropWindowOptionsClick(TVLMQEForm& form);
void DropWindowEngineOptionsClick(TDragDropForm& window);

// The run over files dropped on the window (refused while one runs). False when refused.
bool RunDroppedFiles(TVLMQEForm& form, TDragDropForm& window, const std::vector<std::u16string>& paths);

// Attaches the Drag and Drop menu's commands and its popup checks.
void AttachDragDropCommands(TVLMQEForm& form);
