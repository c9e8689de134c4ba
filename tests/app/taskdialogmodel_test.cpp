// The task-dialog model: buttons, default, Escape, icon and texts from the type word and extras.
#include "app/dialogs/taskdialogmodel.h"

#include <gtest/gtest.h>

namespace {

// One table row: the arguments handed to buildTaskDialogSpec (type word, extras flags, custom
// captions, caller default), followed by the expected button ids, default button, whether Escape
// may cancel, and the icon.
struct ModelRow {
  const char *name;
  unsigned type;
  uint32_t extrasFlags;  // ~0u: no extras at all
  std::vector<std::u16string> custom;
  // Only reaches the model through extras.defaultButton, so it has no effect in rows whose
  // extrasFlags is ~0u; -1 means the row sets no default of its own.
  int callerDefault;
  std::vector<int> ids;
  int defaultButton;
  bool escape;
  TaskDialogIcon icon;
};

// Lets gtest name a failing row by its name field instead of printing the whole struct as bytes.
void PrintTo(const ModelRow &row, std::ostream *os) { *os << row.name; }

// Captions the Save set gives its first two buttons; the second test compares against them.
const std::u16string save = u"&Save", dontSave = u"Do&n't Save";

class TaskDialogModelTable : public testing::TestWithParam<ModelRow> {};

TEST_P(TaskDialogModelTable, ButtonsDefaultEscapeAndIcon)
{
  const ModelRow &row = GetParam();
  ZRTDInfo extras;
  // Rows can check the model both with no extras (nullptr) and with an extras block, which is
  // filled only in the second case.
  ZRTDInfo *pExtras = row.extrasFlags == ~0u ? nullptr : &extras;
  if (pExtras) {
    extras.flags = row.extrasFlags;
    extras.defaultButton = row.callerDefault;
    // Custom buttons are added in row order; the table expects them to get ids 100, 101, ... and
    // to come before any standard button.
    for (const auto &c : row.custom)
      extras.addCustomButton(c.c_str());
  }
  TaskDialogSpec desc = buildTaskDialogSpec(u"content", u"Caption", row.type, nullptr, pExtras);
  EXPECT_EQ(desc.buttonIds(), row.ids);
  EXPECT_EQ(desc.defaultButton, row.defaultButton);
  EXPECT_EQ(desc.cancelAllowed, row.escape);
  EXPECT_EQ(desc.icon, row.icon);
}

using I = TaskDialogIcon;
// The lambda turns each row's name into the test name, so names must be unique and contain only
// identifier characters. As worked rows: type 0x11 gives OK/Cancel with the error icon, 0x32 and
// 0x6 both give Retry/Cancel (warning vs no icon), and a caller default of 100 with no custom
// buttons falls back to the first standard button.
INSTANTIATE_TEST_SUITE_P(
    TypeWordAndExtras, TaskDialogModelTable,
    testing::Values(
        ModelRow{"OkAloneNoExtras", 0x0, ~0u, {}, -1, {IDOK}, IDOK, true, I::none},
        ModelRow{"OkCancelError", 0x11, ~0u, {}, -1, {IDOK, IDCANCEL}, IDOK, true, I::error},
        ModelRow{"RetryCancelFromTwo", 0x32, ~0u, {}, -1, {IDRETRY, IDCANCEL}, IDRETRY, true, I::warning},
        ModelRow{"RetryCancelFromSix", 0x6, ~0u, {}, -1, {IDRETRY, IDCANCEL}, IDRETRY, true, I::none},
        ModelRow{"YesNoCancel", 0x23, ~0u, {}, -1, {IDYES, IDNO, IDCANCEL}, IDYES, true, I::question},
        ModelRow{"YesNoQuestionEscapeAllowed", 0x24, ~0u, {}, -1, {IDYES, IDNO}, IDYES, true, I::question},
        ModelRow{"RetryCancelFive", 0x45, ~0u, {}, -1, {IDRETRY, IDCANCEL}, IDRETRY, true, I::information},
        ModelRow{"NoStandardButtonsStillGetsOk", 0x7, 0x1, {}, -1, {IDOK}, IDOK, true, I::none},
        ModelRow{"CustomButtonsOnlyNoEscape", 0x7, 0x1, {u"A", u"B"}, -1, {100, 101}, 100, false, I::none},
        ModelRow{"CustomBeforeOkCallerDefault", 0x0, 0x1, {u"A", u"B"}, 101, {100, 101, IDOK}, 101, true, I::none},
        ModelRow{"DefaultNamingNoButtonFallsBack", 0x4, 0x1, {}, 100, {IDYES, IDNO}, IDYES, true, I::none},
        ModelRow{"AddCancelRemoveOk", 0x0, 0x1 | 0x8 | 0x10, {u"Go"}, -1, {100, IDCANCEL}, 100, true, I::none},
        ModelRow{"YesNoPlusCancelFlag", 0x4, 0x1 | 0x8, {}, -1, {IDYES, IDNO, IDCANCEL}, IDYES, true, I::none},
        ModelRow{"SaveSetWithCancel", 0x20, 0x200, {}, -1, {100, 101, IDCANCEL}, 100, true, I::question},
        ModelRow{"SaveSetNoCancelNoEscape", 0x20, 0x200 | 0x400, {}, -1, {100, 101}, 100, false, I::question},
        ModelRow{"SaveSetThenSaveAll", 0x10020, 0x200, {u"Save &All"}, -1, {100, 101, 102, IDCANCEL}, 100,
                 true, I::question},
        ModelRow{"ReloadSetWithReloadAll", 0x0, 0x800 | 0x1000, {}, -1, {100, 101, 102, IDCANCEL}, 100, true,
                 I::none},
        ModelRow{"ReloadSetNoCancel", 0x20, 0x800 | 0x400, {}, 101, {100, 101}, 100, false, I::question}),
    [](const testing::TestParamInfo<ModelRow> &info) { return std::string(info.param.name); });

TEST(TaskDialogModel, SaveAndReloadSetsCaptionsAndTheirLastingFlags)
{
  ZRTDInfo extras;
  // With the Save flag alone and type 0, the set supplies three buttons: Save, Don't Save and
  // Cancel.
  extras.flags = 0x200;
  TaskDialogSpec desc = buildTaskDialogSpec(nullptr, u"C", 0, nullptr, &extras);
  ASSERT_EQ(desc.buttons.size(), 3u);
  EXPECT_EQ(desc.buttons[0].caption, save);
  EXPECT_EQ(desc.buttons[1].caption, dontSave);
  // Building writes back into the caller's extras: 0x8 (adds Cancel in the table) and 0x10 (drops
  // OK) are set and the default becomes 100, so a later build with the same extras sees them.
  EXPECT_EQ(extras.flags, 0x200u | 0x10 | 0x8);  // the set changes the extras for good
  EXPECT_EQ(extras.defaultButton, 100);

  ZRTDInfo reload;
  // 0x400 is the flag that, in the table, removes Cancel and stops Escape; 0x1000 adds the third
  // "All" button.
  reload.flags = 0x800 | 0x1000 | 0x400;
  desc = buildTaskDialogSpec(nullptr, u"C", 0, nullptr, &reload);
  std::vector<std::u16string> captions;
  for (const auto &b : desc.buttons)
    captions.push_back(b.caption);
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"&Reload", u"Do&n't Reload", u"Reload &All"}));
  // With Cancel suppressed by 0x400, only 0x10 of the two bits is written back, not 0x8.
  EXPECT_EQ(reload.flags & 0x18u, 0x10u);
}

TEST(TaskDialogModel, InstructionFallsBackToArgumentThenCaption)
{
  // Precedence is extras instruction, then a non-empty instruction argument, then the caption.
  EXPECT_EQ(buildTaskDialogSpec(u"x", u"Caption", 0, nullptr, nullptr).instruction, u"Caption");
  // An empty instruction argument counts as absent, so the caption is used.
  EXPECT_EQ(buildTaskDialogSpec(u"x", u"Caption", 0, u"", nullptr).instruction, u"Caption");
  EXPECT_EQ(buildTaskDialogSpec(u"x", u"Caption", 0, u"Arg", nullptr).instruction, u"Arg");
  ZRTDInfo extras;
  extras.setInstruction(u"Extra");
  EXPECT_EQ(buildTaskDialogSpec(u"x", u"Caption", 0, u"Arg", &extras).instruction, u"Extra");
  // A second build gives the same text, unlike setInstructionOnce below, which is used up.
  EXPECT_EQ(buildTaskDialogSpec(u"x", u"Caption", 0, u"Arg", &extras).instruction, u"Extra");  // kept
  // Null content becomes an empty string; the caption always becomes the title.
  TaskDialogSpec desc = buildTaskDialogSpec(nullptr, u"Caption", 0, nullptr, nullptr);
  EXPECT_EQ(desc.title, u"Caption");
  EXPECT_EQ(desc.content, u"");
}

TEST(TaskDialogModel, OnceTextsAreUsedUpByOneDialog)
{
  ZRTDInfo extras;
  extras.setInstructionOnce(u"First only");
  // The second argument 1 marks the text as one-shot; 0 (used further down) keeps it. The footer
  // icon is 1 for a warning footer.
  extras.setFooterWarning(u"Footer once", 1);
  extras.setExpandedText(u"Details once", 1);
  TaskDialogSpec first = buildTaskDialogSpec(u"c", u"Cap", 0, u"Arg", &extras);
  EXPECT_EQ(first.instruction, u"First only");
  EXPECT_EQ(first.footer, u"Footer once");
  EXPECT_EQ(first.footerIcon, 1);
  EXPECT_EQ(first.expandedText, u"Details once");
  // With no collapseText or expandText set, the spec uses these default captions.
  EXPECT_EQ(first.collapseCaption, u"More...");
  EXPECT_EQ(first.expandCaption, u"Less...");
  // Bits 0x20, 0x40 and 0x80 mark the one-shot texts; clearing them during the build is what makes
  // the second build fall back.
  EXPECT_EQ(extras.flags & (0x20u | 0x40 | 0x80), 0u);

  TaskDialogSpec second = buildTaskDialogSpec(u"c", u"Cap", 0, u"Arg", &extras);
  // The one-shot instruction is gone, so the argument "Arg" applies again.
  EXPECT_EQ(second.instruction, u"Arg");
  EXPECT_EQ(second.footer, u"");
  EXPECT_EQ(second.expandedText, u"");

  ZRTDInfo lasting;
  lasting.setFooterInfo(u"Stays", 0);
  lasting.setExpandedText(u"More text", 0);
  lasting.collapseText = u"Show details";
  lasting.expandText = u"Hide details";
  // The first build is discarded; it only shows that lasting texts survive a build.
  buildTaskDialogSpec(u"c", u"Cap", 0, nullptr, &lasting);
  TaskDialogSpec again = buildTaskDialogSpec(u"c", u"Cap", 0, nullptr, &lasting);
  EXPECT_EQ(again.footer, u"Stays");
  // An info footer uses icon 4, compared with 1 for a warning.
  EXPECT_EQ(again.footerIcon, 4);
  EXPECT_EQ(again.collapseCaption, u"Show details");
  EXPECT_EQ(again.expandCaption, u"Hide details");
}

TEST(TaskDialogModel, VerificationStateFollowsFlagInAndAnswerOut)
{
  ZRTDInfo extras;
  extras.verifyText = u"Show these results";
  // Flag 0x100 is the input for the checkbox state; verifyState starts cleared so the build can be
  // seen setting it.
  extras.flags |= 0x100;
  extras.verifyState = 0;
  TaskDialogSpec desc = buildTaskDialogSpec(u"c", u"Cap", 0x40, nullptr, &extras);
  EXPECT_EQ(desc.verifyText, u"Show these results");
  // The checkbox starts ticked because 0x100 was set, and the build mirrors that into bit 0 of
  // verifyState.
  EXPECT_TRUE(desc.verifyChecked);
  EXPECT_EQ(extras.verifyState & 1u, 1u);

  // The answer holds the button, the checkbox state and the input text; an unticked box clears
  // both flag 0x100 and verifyState bit 0.
  applyTaskDialogAnswer(&extras, desc, {IDOK, false, {}});
  EXPECT_EQ(extras.flags & 0x100u, 0u);
  EXPECT_EQ(extras.verifyState & 1u, 0u);

  desc = buildTaskDialogSpec(u"c", u"Cap", 0x40, nullptr, &extras);
  EXPECT_FALSE(desc.verifyChecked);
  // A ticked answer sets 0x100 again, so the box state carries forward from one dialog to the
  // next.
  applyTaskDialogAnswer(&extras, desc, {IDOK, true, {}});
  EXPECT_EQ(extras.flags & 0x100u, 0x100u);

  // Without a box the flag is left as the caller set it.
  ZRTDInfo noBox;
  noBox.flags |= 0x100;
  // Without verifyText the spec has no checkbox, so the answer's unticked state must not be
  // applied.
  desc = buildTaskDialogSpec(u"c", u"Cap", 0, nullptr, &noBox);
  EXPECT_TRUE(desc.verifyText.empty());
  applyTaskDialogAnswer(&noBox, desc, {IDOK, false, {}});
  EXPECT_EQ(noBox.flags & 0x100u, 0x100u);
}

TEST(TaskDialogModel, OptionsFromExtrasFlags)
{
  ZRTDInfo extras;
  // With 0x2 and 0x4 set together, links are refused, the marquee is on, and custom buttons become
  // command links.
  extras.flags = 0x2 | 0x4;
  extras.addCustomButton(u"Link one");
  extras.addCustomButton(nullptr);  // ignored
  TaskDialogSpec desc = buildTaskDialogSpec(u"c", u"Cap", 0, nullptr, &extras);
  EXPECT_FALSE(desc.linksAllowed);
  EXPECT_TRUE(desc.marquee);
  // One custom button plus the standard OK.
  ASSERT_EQ(desc.buttons.size(), 2u);
  EXPECT_TRUE(desc.buttons[0].commandLink);
  EXPECT_FALSE(desc.buttons[1].commandLink);  // OK stays a button
  // Assigning a fresh ZRTDInfo in place shows links are allowed when extras exist but no flags are
  // set, and refused when there are no extras at all.
  EXPECT_TRUE(buildTaskDialogSpec(u"c", u"Cap", 0, nullptr, &(extras = ZRTDInfo())).linksAllowed);
  EXPECT_FALSE(buildTaskDialogSpec(u"c", u"Cap", 0, nullptr, nullptr).linksAllowed);
}

TEST(TaskDialogModel, InputDialogKeepsTextAndSkipsTheTaskExtras)
{
  ZRTDInfo extras;
  extras.inputType = 0;
  extras.inputText = u"start";
  extras.flags = 0x200 | 0x100 | 0x2;
  extras.verifyText = u"box";
  // Type 0x1 gives OK/Cancel, as in the table's 0x11 row without the icon.
  TaskDialogSpec desc = buildInputTaskDialogSpec(u"Name?", u"Cap", 0x1, nullptr, &extras);
  EXPECT_EQ(desc.kind, TaskDialogKind::input);
  EXPECT_EQ(desc.buttonIds(), (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_EQ(desc.inputText, u"start");
  // The input kind ignores the verification box even though verifyText is set.
  EXPECT_TRUE(desc.verifyText.empty());
  EXPECT_FALSE(desc.marquee);
  EXPECT_EQ(extras.flags, 0x200u | 0x100 | 0x2);  // no set was applied
  // The typed text in the answer is copied back into extras.inputText.
  applyTaskDialogAnswer(&extras, desc, {IDOK, false, u"typed"});
  EXPECT_EQ(extras.inputText.toU16String(), u"typed");
}

TEST(TaskDialogModel, FallbackTextCarriesTheFooter)
{
  ZRTDInfo warning;
  warning.setFooterWarning(u"Careful.", 0);
  // The footer follows the body after a blank line, with a "WARNING! " prefix for icon 1.
  EXPECT_EQ(messageBoxFallbackText(u"Body", &warning), u"Body\n\nWARNING! Careful.");
  ZRTDInfo error;
  error.footer = u"Broken.";
  // Setting the footer fields directly, with icon 3, gives the "ERROR! " prefix.
  error.footerIcon = 3;
  EXPECT_EQ(messageBoxFallbackText(u"Body", &error), u"Body\n\nERROR! Broken.");
  ZRTDInfo info;
  info.setFooterInfo(u"Note.", 0);
  // An info footer gets no prefix; with no extras the body stands alone, and null content gives an
  // empty string.
  EXPECT_EQ(messageBoxFallbackText(u"Body", &info), u"Body\n\nNote.");
  EXPECT_EQ(messageBoxFallbackText(u"Body", nullptr), u"Body");
  EXPECT_EQ(messageBoxFallbackText(nullptr, nullptr), u"");
}

TEST(TaskDialogModel, MessageBoxButtonsAndDefault)
{
  // 0x2 gives Abort/Retry/Ignore; 0x100 moves the default to the second button. With no Cancel
  // button, Escape is refused.
  TaskDialogSpec box = buildMessageBoxSpec(u"t", u"c", 0x2 | 0x100);
  EXPECT_EQ(box.buttonIds(), (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
  EXPECT_EQ(box.defaultButton, IDRETRY);
  EXPECT_FALSE(box.cancelAllowed);
  // 0x10 selects the error icon and the low nibble 0 gives an OK-only box.
  box = buildMessageBoxSpec(u"t", u"c", 0x10010);
  EXPECT_EQ(box.buttonIds(), (std::vector<int>{IDOK}));
  EXPECT_EQ(box.icon, TaskDialogIcon::error);
  EXPECT_TRUE(box.cancelAllowed);
  EXPECT_EQ(box.escapeButton, IDOK);  // Escape on an OK-only message box answers OK
  // Unlike buildTaskDialogSpec, a message box does not fall back to the caption for its
  // instruction.
  EXPECT_EQ(box.instruction, u"");
  box = buildMessageBoxSpec(u"t", u"c", 0x3 | 0x100);  // second button default
  EXPECT_EQ(box.defaultButton, IDNO);
  // Yes/No/Cancel: 0x100 makes No the default, and Escape maps to Cancel.
  EXPECT_EQ(box.escapeButton, IDCANCEL);
}

TEST(TaskDialogModel, UnsavedChangesFooterOnlyForOne)
{
  ZRTDInfo extras;
  // The footer is added only when the count is exactly 1.
  AddUnsavedChangesFooter(&extras, 2);
  EXPECT_TRUE(extras.footer.isEmpty());
  AddUnsavedChangesFooter(&extras, 1);
  EXPECT_EQ(extras.footer.toU16String(), u"Changes will be lost if not saved.");
  EXPECT_EQ(extras.footerIcon, 1);
  // Null extras must be accepted without crashing.
  AddUnsavedChangesFooter(nullptr, 1);
}

} // namespace
