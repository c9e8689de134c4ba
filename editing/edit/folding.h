// The folding commands of the Edit menu and the editor popup, on the fold levels the syntax
// parser gives each line of the view's document.
#pragma once

namespace vlm {
class EditView;
}

enum class FoldScope {
  Tops,  // only the outermost folds (of the document, or of the fold holding the caret)
  All,   // every fold, nested ones included
};

// Folds or unfolds the folds of the whole document.
void FoldDocument(vlm::EditView& view, FoldScope scope, bool fold);
// The same within the fold that holds the caret's line; the whole document when none does.
void FoldHere(vlm::EditView& view, FoldScope scope, bool fold);
// Folds the fold that holds the caret's line. False (nothing folded) when no fold holds it.
bool FoldCurrentTop(vlm::EditView& view);
// The 0-based line that heads the innermost fold holding the line (the line itself when it
// heads one); -1 when none does.
int FoldHeaderOf(vlm::EditView& view, int line);
