// The lines that carry messages are coloured in the running program after a validation, as the
// stored editor option says.
#include "validationworld.h"

#include "app/core/prgclass.h"
#include "app/settings/prgconfigclass.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

namespace {

using LineColours = ValidationWorld;

// The colours the current pane view paints a physical line (0-based) with.
vlm::LineAttributes coloursOf(TVLMQEForm &form, int line)
{
  vlm::EditView *view = form.CurrentEditView;
  vlm::LineAttributes attrs;
  LineColorsEvent(*view, view->displayLineFromLine(line), attrs);
  return attrs;
}

TEST_F(LineColours, AfterF6TheMessageLinesCarryTheirColours)
{
  makeForm();
  EXPECT_EQ(form->LineHighlighting, 1) << "on by default";
  openFixture("unclosed_and_unknown.html");
  run("ToolsValidate");
  // Line 5, where the caret went, flashes for a moment; the others show their kind.
  struct Row {
    int line;
    int background, text;
  };
  for (const Row r : {Row{7, 0x000080, 0xFFFFFF}, Row{5, 0x00FFFF, 0x000000}, Row{0, -1, -1}}) {
    const vlm::LineAttributes attrs = coloursOf(*form, r.line);
    EXPECT_EQ(attrs.background, r.background) << r.line;
    EXPECT_EQ(attrs.text, r.text) << r.line;
  }
}

TEST_F(LineColours, TheStoredOptionSwitchesThemOff)
{
  prg->editorConfig->Flags40 &= ~kEditorHighlightMessageLines;
  makeForm();
  EXPECT_EQ(form->LineHighlighting, 0);
  openFixture("unclosed_and_unknown.html");
  run("ToolsValidate");
  EXPECT_EQ(coloursOf(*form, 7).background, -1);
  // Switched on again as the view option does it: the refresh request recolours the lines.
  prg->editorConfig->Flags40 |= kEditorHighlightMessageLines;
  mainFormHooks().updateInterface(*form, 0x80);
  EXPECT_EQ(form->LineHighlighting, 1);
  EXPECT_EQ(coloursOf(*form, 7).background, 0x000080);
}

} // namespace
