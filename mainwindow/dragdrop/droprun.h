// The run over the files dropped on the drag-and-drop window: each file in turn through the
// selected processing tool, the validator, or both, with the status item counting the files.
// Everything the run touches comes in through DropRunServices, so it runs without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;
class prgconfigclass;
class toolsclass;

// Editor option bits (prgconfigclass::Flags40) of the drop actions.
inline constexpr uint32_t kDropUseValidator = 0x1;
inline constexpr uint32_t kDropUseTool = 0x2;

// The pause between two validated files while the engine asks for one (milliseconds).
inline constexpr int kDropPauseMs = 1500;

struct DropRunServices {
  prgconfigclass* config = nullptr;  // the drop action bits
  toolsclass* tools = nullptr;       // the selected tool and whether to ask first
  QWidget* owner = nullptr;          // owner of the run's message boxes
  // The hourglass over the drop window and the window brought forward; ended by endBusy.
  std::function<void()> beginBusy;
  std::function<void()> endBusy;
  // ShowDragDropToolDialog with the drop window as owner: 1 OK, else Cancel.
  std::function<int()> toolDialog;
  // The main window's status-bar text item.
  std::function<std::u16string()> statusItemText;
  std::function<void(const std::u16string&)> setStatusItemText;
  // The run-time state's current file path, which the file-mode jobs read.
  std::function<void(const std::u16string&)> setCurrentPath;
  // RunProcessingJob in file mode with the tool id; ValidateDocument in file mode.
  std::function<int(int32_t tool)> runTool;
  std::function<int()> validate;
  // The engine's flag 1003 (mask 1): not 0 means no pause between files.
  std::function<int()> noPauseFlag;
  std::function<void(int ms)> pause;
  // CheckDocumentOnDisk mode 0 of the main window, after the run.
  std::function<void()> checkOnDisk;
};

// Runs the dropped files in drop order. The status item gets its text back at the end, except
// after validation, whose last status text stays. Refused (false, nothing done) without files, or while
// another run is in progress: a drop from inside a run's question would change the current file
// path under it.
bool OnDropFiles(const std::vector<std::u16string>& paths, DropRunServices& services);
// Whether a run is in progress (the window refuses drops meanwhile).
bool DropRunActive();

// The local files of a drop's "text/uri-list", whole and in order; folders, missing files and
// addresses that are not local files are left out.
std::vector<std::u16string> DroppedLocalFiles(const QMimeData& data);

// The status item's text for file i (from 1) of n: "[i<>n] " and the file-name part.
std::u16string DropProgressText(int i, int n, const std::u16string& path);
