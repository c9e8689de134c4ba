// The small tips window: as a one-time notice it shows a text once and offers "&Do not show
// this again", which clears the notice's bit in a flag word; as the tips dialog it pages
// through the program's tips with Previous and Next and "&Show tips at startup".
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

// Bits of the interface word "TipFlags": 0x2 shows the tips dialog at start-up; each other bit
// is one one-time notice, set while the notice may still be shown.
enum TipFlagBit : uint32_t {
  TIP_SHOW_AT_STARTUP = 0x2,
  TIP_TIME_DATE_FORMATS = 0x8,        // time and date formats (shown modal)
  TIP_FULL_SCREEN = 0x20,             // starting in full-screen mode
  TIP_ENGINE_LOGGING = 0x80,          // how to switch engine logging
  TIP_VIEW_SOURCE = 0x800,            // the browser's View Source registration
  TIP_NOT_TRANSITIONAL = 0x1000,      // new documents should not be transitional
  TIP_WEB_PASSWORDS = 0x2000,         // remembered web passwords
  TIP_PHP_SYNTAX = 0x4000,            // PHP syntax checking
  TIP_FONT_COLOR = 0x80000,           // the effect of the font colour setting
  TIP_LONG_LINES = 0x400000,          // long lines are not highlighted
  TIP_NEW_DOCUMENT_SECOND = 0x800000, // a second notice on new documents
  TIP_OLD_SYSTEM = 0x2000000,         // running on an old system version
  TIP_F4_REPEATS = 0x4000000,         // F4 repeats the last insertion
};

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TZRTipForm : public QDialog {
  Q_OBJECT
public:
  explicit TZRTipForm(QWidget *owner = nullptr);
  ~TZRTipForm() override;

  void setupTipsMode();
  void setText(const std::u16string &text);
  void nextTip();
  void previousTip();
  void showTip();
  // On close: the notice bit, the placement, and in tips mode the tip settings.
  void storeChoices();

  void NextTipButtonClick() { nextTip(); }
  void PreviousTipButtonClick() { previousTip(); }
  void OKBtnClick() { accept(); }
  void FormShow() {}

  // Components.
  QLabel *TipsLabel = nullptr;
  QPlainTextEdit *TipTextBox = nullptr;
  QCheckBox *NotAgainCheckBox = nullptr;
  QPushButton *PreviousTipButton = nullptr;
  QPushButton *NextTipButton = nullptr;
  QPushButton *OKBtn = nullptr;

  // Fields.
  const std::vector<std::u16string> *tips = nullptr;  // tips mode; null in notice mode
  int32_t tipIndex = -1;
  uint8_t showAtStartup = 1;
  int32_t tipCount = 0;  // tips before the first empty text
  QWidget *ownerForm = nullptr;  // form to centre on (and whose modal run deletes this form)
  uint32_t *flagWord = nullptr;  // notice mode: the word whose bit the check box controls
  uint32_t flagBit = 0;

  void done(int result) override;  // FormClose: storeChoices, then close

protected:
  void showEvent(QShowEvent *event) override;
};

// The one tip form, null when there is none.
extern TZRTipForm *ZRTipForm;

// Shows text once as a notice: nothing without a flag word; only when the bit is set in the
// word and start-up has finished, or when flags bit 0x1 forces it. Flags bit 0x2, or an owner
// form, shows it modally (with an owner form it is deleted afterwards); otherwise it is shown
// without taking the keyboard, for the pointer, off the caret's line. Replaces any open tip form.
void ShowOneTimeTip(QWidget *ownerForm, const char16_t *text, uint32_t *flagWord, unsigned flags, uint32_t bit);

// Shows the tips dialog when "TipFlags" bit 0x2 is set and this is not a quiet start, or when
// flags bit 0x1 forces it; an open tips dialog is just shown again. Forced (Help > Tips) it takes
// the keyboard; shown by the start itself it does not, and keeps off the caret's line.
void ShowStartupTips(unsigned flags);

// Deletes the tip form, if any (shut-down).
void DeleteTipForm();

// The program's tips, in order; an empty text ends the list.
const std::vector<std::u16string> &startupTips();
