// Which commands the idle call enables, from the state of the command view and the current
// document. A plain function of plain facts, so that the rules can be read and tested apart
// from the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct CommandStateFacts {
  bool focusInEditView = false;     // F: the active control is an edit view
  bool focusInUndoTarget = false;   // an edit view or an editable combo box has the focus
  bool viewIsCurrent = false;       // C: the command view is the current edit view
  bool selection = false;           // S
  bool text = false;                // T: the view's document has a non-blank line
  bool writable = false;            // W: the view's document is writable (none: read-only)
  bool clipboardText = false;       // K
  bool allDocumentsUnmodified = true;
  bool canSpellCheck = false;
  bool document = false;            // D exists
  bool documentBlank = true;
  bool documentCanReload = false;
  bool documentEditable = false;
};

// The items the rules touch, in table order.
enum class CommandItem : uint8_t {
  FileSaveAll, FileSaveAllBtn,
  EditPaste, EditPasteBtn,
  EditCut, EditCutBtn,
  EditCopy, EditCopyBtn,
  EditorPopupCut,
  EditorPopupCopy, EditorPopupSelection,
  UnindentBtn, IndentBtn, TagsMenu,
  FilePrintBtn, FilePrint,
  EditSelectAll,
  ViewExternalBtn, ViewExternalViewer,
  SearchFindAgain, SearchFind, SearchFindBtn, SearchFindMatchingTag, ResultsPopupValidateHTML,
  SearchReplace, SearchReplaceBtn,
  ValidateBtn, ValidateBigBtn, ValidateDropDownValidate, TidyBtn,
  SpellCheckBtnItem, SpellCheckSmallBtn,
  EditRedo, EditRedoBtn,
  EditUndo, EditUndoBtn,
  FileReload, EditorPopupReload,
  FileSave, FileSaveBtn,
  Count
};
inline constexpr std::size_t kCommandItemCount = static_cast<std::size_t>(CommandItem::Count);

// The component name of an item.
const char* commandItemName(CommandItem item);

struct CommandState {
  CommandItem item;
  const char* name;
  bool enabled;
};

// Every item the rules touch on this call, in table order; items whose rule does not apply now
// ("only when C", "only when D exists") are left out and keep their state. A fixed list: the
// idle call runs after every event and allocates nothing here.
class CommandStateList {
public:
  void add(CommandItem item, bool enabled) { items_[size_++] = {item, commandItemName(item), enabled}; }
  const CommandState* begin() const { return items_.data(); }
  const CommandState* end() const { return items_.data() + size_; }
  std::size_t size() const { return size_; }

private:
  std::array<CommandState, kCommandItemCount> items_{};
  std::size_t size_ = 0;
};

CommandStateList computeCommandStates(const CommandStateFacts& f);
