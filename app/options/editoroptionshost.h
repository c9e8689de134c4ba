// What the editor options dialog needs from the layers above it, which the main window provides:
// the preview set up as the editor's own views, the engine's options dialog and help, and the
// spell-check component.
#pragma once

#include <string_view>

class QWidget;

namespace vlm {
class EditDocument;
class EditView;
class SpellChecker;
} // namespace vlm

class EditorOptionsHost {
public:
  virtual ~EditorOptionsHost() = default;
  // The editor's common view settings on the preview view; its document takes the master
  // document's schemes with the HTML type's schemes active.
  virtual void setupPreview(vlm::EditView &view, vlm::EditDocument &document) = 0;
  virtual void setSpecialCharGlyphs(vlm::EditView &view, std::u16string_view fontName) = 0;
  // The engine's options dialog on a page, owned by owner.
  virtual void openEngineOptions(QWidget *owner, int page) = 0;
  // The engine's help display for a topic, over window.
  virtual void displayHelp(QWidget *window, const char16_t *topic) = 0;
  // The main form's spell checker (null when there is none) and its set-up dialog.
  virtual vlm::SpellChecker *spellChecker() = 0;
  virtual void spellingSetupDialog() = 0;
};
