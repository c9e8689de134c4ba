// The small tips window: as a one-time notice it shows a text once and offers "&Do not show
// this again", which clears the notice's bit in a flag word; as the tips dialog it pages
// through the program's tips with Previous and Next and "&Show tips at startup".
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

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
};

// The one tip form, null when there is none.
extern TZRTipForm *ZRTipForm;

// Shows text once as a notice: nothing without a flag word; only when the bit is set in the
// word and start-up has finished, or when flags bit 0x1 forces it. Flags bit 0x2, or an owner
// form, shows it modally (with an owner form it is deleted afterwards). Replaces any open tip
// form.
void ShowOneTimeTip(QWidget *ownerForm, const char16_t *text, uint32_t *flagWord, unsigned flags, uint32_t bit);

// Shows the tips dialog when "TipFlags" bit 0x2 is set and this is not a quiet start, or when
// flags bit 0x1 forces it; an open tips dialog is just shown again.
void ShowStartupTips(unsigned flags);

// Deletes the tip form, if any (shut-down).
void DeleteTipForm();

// The program's tips, in order; an empty text ends the list.
const std::vector<std::u16string> &startupTips();
