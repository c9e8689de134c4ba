// The View Source editor keys: the previous viewer kept once, put back, empty keys removed, the
// 64-bit twin only where its parent exists, and the one "may have failed" report.
#include "shellworld.h"

#include "app/shell/sourceviewer.h"
#include "foundation/settings/directregistry.h"

#include <gtest/gtest.h>

namespace {

using SourceViewer = ShellWorld;

// Custom button ids that the scripted dialogs return when MakeIESourceViewer asks which program to
// use; custom buttons are numbered from 100 in the order they are added, as the task dialog tests
// show.
constexpr int kOpenInEditor = 100;
constexpr int kUseValidator = 101;

// Reads a value under HKEY_LOCAL_MACHINE, where the empty name u"" means the key's default value;
// on any read failure it returns false and leaves text as it was, so one ASSERT covers both
// presence and content.
bool machineValue(const char16_t* key, const char16_t* name, std::u16string& text)
{
  vlm::reg::Value value;
  if (vlm::reg::readValue(vlm::HKEY_LOCAL_MACHINE, vlm::reg::splitKeyPath(key), name, value) != vlm::ERROR_SUCCESS)
    return false;
  text = value.text;
  return true;
}
// Used both to prove a key was never created, such as the 64-bit twin, and to prove that restoring
// removed it.
bool machineKey(const char16_t* key) { return vlm::reg::keyExists(vlm::HKEY_LOCAL_MACHINE, vlm::reg::splitKeyPath(key)); }

TEST_F(SourceViewer, MakingTwiceKeepsTheFirstViewerAndRestoringPutsItBack)
{
  // Seeds a viewer that already exists, as the default value of the editor-name key, so that there
  // is something to keep and later put back.
  ASSERT_TRUE(WriteRegistryString(u"", u"/usr/bin/oldviewer", vlm::HKEY_LOCAL_MACHINE, kViewSourceEditorName));
  // Two answers per call: a choice of program, then the acknowledgement. SetUp sets both EditorEXE
  // and ValidatorEXE to velmora-lite, so either choice writes the same path.
  dialogs().answer(kOpenInEditor).answer(IDOK).answer(kUseValidator).answer(IDOK);
  MakeIESourceViewer(nullptr, true);
  MakeIESourceViewer(nullptr, true);
  // Index 1 is the acknowledgement that follows the first call's choice.
  EXPECT_EQ(dialogs().shown()[1].instruction, u"A browser restart may be needed.");
  std::u16string text;
  // The kept value still holds the original viewer and not the path the first call wrote, so the
  // second call did not overwrite the kept copy.
  ASSERT_TRUE(machineValue(kViewSourceEditorName, kKeptViewerValue, text));
  EXPECT_EQ(text, u"/usr/bin/oldviewer");
  ASSERT_TRUE(machineValue(kViewSourceEditorName, u"", text));
  EXPECT_EQ(text, programFolder() + u"/velmora-lite");
  EXPECT_FALSE(machineKey(kWowViewSourceEditorName)) << "no twin without SOFTWARE\\Wow6432Node";

  // IDYES confirms the restore and IDOK dismisses the report; a return of 1 means the restore took
  // place.
  dialogs().answer(IDYES).answer(IDOK);
  EXPECT_EQ(RestoreIESourceViewer(nullptr, 0), 1);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Source Viewer Restored");
  ASSERT_TRUE(machineValue(kViewSourceEditorName, u"", text));
  EXPECT_EQ(text, u"/usr/bin/oldviewer");
  // Once the viewer is put back, the kept value is deleted so that a later restore cannot apply it
  // twice.
  EXPECT_FALSE(machineValue(kViewSourceEditorName, kKeptViewerValue, text));
}

TEST_F(SourceViewer, RestoringWhatHadNoViewerRemovesTheEmptyKeysOfBothPairs)
{
  // Null name and value only create the key, giving the twin a parent under which it is written.
  ASSERT_TRUE(WriteRegistryString(nullptr, nullptr, vlm::HKEY_LOCAL_MACHINE, kWowNode));
  dialogs().answer(kOpenInEditor).answer(IDOK);
  MakeIESourceViewer(nullptr, false);
  std::u16string text;
  ASSERT_TRUE(machineValue(kWowViewSourceEditorName, u"", text)) << "the twin is written where its parent exists";
  EXPECT_EQ(text, programFolder() + u"/velmora-lite");

  // The second argument 1 makes the restore quiet, so no further answers are queued.
  EXPECT_EQ(RestoreIESourceViewer(nullptr, 1), 1);
  // The two dialogs are the ones the make call showed.
  EXPECT_EQ(dialogs().shown().size(), 2u) << "quiet asks and reports nothing";
  // Nothing was kept, so all four keys would be left empty, and each one is removed.
  for (const char16_t* key : {kViewSourceEditorName, kViewSourceEditor, kWowViewSourceEditorName, kWowViewSourceEditor})
    EXPECT_FALSE(machineKey(key)) << QString::fromUtf16(key).toStdString();
  // Only the keys that the viewer code wrote go away; their parent node stays.
  EXPECT_TRUE(machineKey(kWowNode));
}

TEST_F(SourceViewer, NothingKeptIsReportedOnceForTheMainKeysOnly)
{
  // The twin's parent exists but nothing was ever made, so no kept value is found under either the
  // main key or the twin key.
  ASSERT_TRUE(WriteRegistryString(nullptr, nullptr, vlm::HKEY_LOCAL_MACHINE, kWowNode));
  dialogs().answer(IDYES).answer(IDOK);
  EXPECT_EQ(RestoreIESourceViewer(nullptr, 0), 1);
  // The question plus a single failure report: the twin pair adds no second report.
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().last().instruction, u"The restore may have failed.");
}

TEST_F(SourceViewer, CancelChangesNothing)
{
  // Cancelling the choice shows a last message that points to the menu, and no key is written.
  dialogs().answer(IDCANCEL);
  MakeIESourceViewer(nullptr, false);
  EXPECT_NE(dialogs().last().content.find(u"'Options->Internet Explorer Source Viewer' menu."), std::u16string::npos);
  EXPECT_FALSE(machineKey(kViewSourceEditor));
}

} // namespace
