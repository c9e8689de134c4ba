// The cursor guard restores what it found, in order, also when the guarded work throws.
#include "foundation/ui/windowcontrol.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every change the guard makes, in order, so tests can see what was set and restored.
struct Recorder : vlm::ScreenCursorHost, vlm::UiControl {
  // These starting values are what a guard finds when it is made and must put back when it ends.
  int16_t screen = vlm::crDefault;
  std::u16string formCaption = u"Velmora Lite";
  int16_t formCursor = vlm::crArrow;
  std::vector<std::string> log;

  int16_t screenCursor() const override { return screen; }
  // Every setter appends to log, so a test can check both the order of the writes and that no
  // extra write happened.
  void setScreenCursor(int16_t c) override { screen = c; log.push_back("screen " + std::to_string(c)); }
  std::u16string caption() const override { return formCaption; }
  void setCaption(const std::u16string& t) override { formCaption = t; log.push_back("caption"); }
  int16_t cursor() const override { return formCursor; }
  void setCursor(int16_t c) override { formCursor = c; log.push_back("cursor " + std::to_string(c)); }
};

struct ItemRecorder : vlm::UiStatusItem {
  std::u16string text;
  void setCaption(const std::u16string& t) override { text = t; }
};

class WindowControlTest : public ::testing::Test {
protected:
  // The guard reaches the screen cursor through the registered host. SetUp points it at this
  // recorder, and TearDown clears it before the recorder is destroyed.
  void SetUp() override { vlm::setScreenCursorHost(&ui); }
  void TearDown() override { vlm::setScreenCursorHost(nullptr); }
  Recorder ui;
};

TEST_F(WindowControlTest, ScreenCursorComesBackAlsoWhenTheOperationThrows)
{
  ui.screen = vlm::crArrow;
  try {
    WindowControl guard(1, &ui);
    guard.setScreenCursor(vlm::crHourGlass);
    EXPECT_EQ(ui.screen, vlm::crHourGlass);
    // The throw leaves the guard's scope, so its destructor restores the arrow cursor before the
    // catch runs.
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ui.screen, vlm::crArrow);
  // Flags 1 guards only the screen cursor.
  EXPECT_EQ(ui.formCaption, u"Velmora Lite");
}

TEST_F(WindowControlTest, CaptionReturnsWhileTheStatusItemKeepsTheLastText)
{
  ItemRecorder item;
  {
    WindowControl guard(7, &ui, &item);
    guard.setText(u"Validating x.html");
    EXPECT_EQ(ui.formCaption, u"Validating x.html");
    EXPECT_EQ(item.text, u"Validating x.html");
  }
  EXPECT_EQ(ui.formCaption, u"Velmora Lite");
  // Only the form caption is restored; the status item keeps the text last set.
  EXPECT_EQ(item.text, u"Validating x.html");
}

TEST_F(WindowControlTest, HourglassTwiceIsSetOnce)
{
  WindowControl guard(1, &ui);
  guard.setScreenCursor(vlm::crHourGlass);
  // The second request for the cursor that is already set writes nothing, so the log holds a
  // single entry.
  guard.setScreenCursor(vlm::crHourGlass);
  EXPECT_EQ(ui.log, std::vector<std::string>{"screen -11"});
}

TEST_F(WindowControlTest, RestoresScreenThenCaptionThenControlCursor)
{
  {
    WindowControl guard(0xB, &ui);
    guard.setScreenCursor(vlm::crHourGlass);
    // This cursor is set on the control directly, not through the guard, yet the guard still
    // resets it on exit. Clearing the log leaves only the restoring writes to compare.
    ui.setCursor(vlm::crHourGlass);
    guard.setText(u"Saving...");
    ui.log.clear();
  }
  EXPECT_EQ(ui.log, (std::vector<std::string>{"screen 0", "caption", "cursor -2"}));
  EXPECT_EQ(ui.formCursor, vlm::crArrow);
}

TEST_F(WindowControlTest, NestedGuardsEachRestoreWhatTheyFound)
{
  {
    WindowControl outer(3, &ui);
    outer.setScreenCursor(vlm::crHourGlass);
    outer.setText(u"outer");
    {
      // The inner guard records the outer guard's hourglass and caption when it is made, so
      // leaving it returns to those, not to the starting values.
      WindowControl inner(3, &ui);
      inner.setScreenCursor(vlm::crArrow);
      inner.setText(u"inner");
    }
    EXPECT_EQ(ui.screen, vlm::crHourGlass);
    EXPECT_EQ(ui.formCaption, u"outer");
  }
  EXPECT_EQ(ui.screen, vlm::crDefault);
  EXPECT_EQ(ui.formCaption, u"Velmora Lite");
}

} // namespace
