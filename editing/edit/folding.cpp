// Folding over Scintilla's fold levels: a header line opens a fold that runs to its last child.
#include "editing/edit/folding.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <Qsci/qsciscintillabase.h>

namespace {

using SB = QsciScintillaBase;

long call(vlm::EditView& view, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
  return view.SendScintilla(message, wParam, lParam);
}

// The parser's fold levels exist for the styled part only: the whole text is styled first.
void parseAll(vlm::EditView& view)
{
  call(view, SB::SCI_COLOURISE, 0, -1);
}

bool isHeader(vlm::EditView& view, int line)
{
  return (call(view, SB::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) & SB::SC_FOLDLEVELHEADERFLAG) != 0;
}

int lastChild(vlm::EditView& view, int header)
{
  return static_cast<int>(call(view, SB::SCI_GETLASTCHILD, static_cast<unsigned long>(header), -1));
}

void setFolded(vlm::EditView& view, int header, bool fold)
{
  call(view, SB::SCI_FOLDLINE, static_cast<unsigned long>(header),
       fold ? SB::SC_FOLDACTION_CONTRACT : SB::SC_FOLDACTION_EXPAND);
}

// Folds or unfolds the headers in lines first..last: with Tops only those not inside another
// header of the range.
void foldRange(vlm::EditView& view, int first, int last, FoldScope scope, bool fold)
{
  // Inner folds first, so folding an outer one leaves the inner ones folded too.
  for (int line = last; line >= first; --line) {
    if (!isHeader(view, line))
      continue;
    if (scope == FoldScope::Tops) {
      const int parent = static_cast<int>(call(view, SB::SCI_GETFOLDPARENT, static_cast<unsigned long>(line)));
      if (parent >= first && parent <= last)
        continue;
    }
    setFolded(view, line, fold);
  }
}

int lineCount(vlm::EditView& view)
{
  return static_cast<int>(call(view, SB::SCI_GETLINECOUNT));
}

int caretLine(vlm::EditView& view)
{
  return view.document() ? view.document()->lineFromOffset(view.caretOffset()) : 0;
}

} // namespace

int FoldHeaderOf(vlm::EditView& view, int line)
{
  parseAll(view);
  if (isHeader(view, line))
    return line;
  return static_cast<int>(call(view, SB::SCI_GETFOLDPARENT, static_cast<unsigned long>(line)));
}

void FoldDocument(vlm::EditView& view, FoldScope scope, bool fold)
{
  parseAll(view);
  foldRange(view, 0, lineCount(view) - 1, scope, fold);
}

void FoldHere(vlm::EditView& view, FoldScope scope, bool fold)
{
  const int header = FoldHeaderOf(view, caretLine(view));
  if (header < 0) {
    FoldDocument(view, scope, fold);
    return;
  }
  // The folds inside the one that holds the caret.
  foldRange(view, header + 1, lastChild(view, header), scope, fold);
}

bool FoldCurrentTop(vlm::EditView& view)
{
  const int header = FoldHeaderOf(view, caretLine(view));
  if (header < 0)
    return false;
  setFolded(view, header, true);
  return true;
}
