// The tips window, one-time notices and the tips dialog.
#include "app/dialogs/tipform.h"

#include "app/dialogs/besidecaret.h"
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/dialogseam.h"
#include "app/ui/placement.h"
#include "app/ui/widgethelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

TZRTipForm *ZRTipForm = nullptr;

TZRTipForm::TZRTipForm(QWidget *owner) : QDialog(owner)
{
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto *outer = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  outer->addLayout(top, 1);
  auto *side = new QVBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  side->addWidget(icon);
  TipsLabel = new QLabel(QStringLiteral("T\nI\nP\nS"), this);
  TipsLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont bold = TipsLabel->font();
  bold.setBold(true);
  TipsLabel->setFont(bold);
  side->addWidget(TipsLabel);
  side->addStretch(1);
  top->addLayout(side);
  TipTextBox = new QPlainTextEdit(this);
  TipTextBox->setReadOnly(true);
  TipTextBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  TipTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  top->addWidget(TipTextBox, 1);

  auto *row = new QHBoxLayout;
  NotAgainCheckBox = new QCheckBox(QStringLiteral("&Do not show this again"), this);
  row->addWidget(NotAgainCheckBox);
  row->addStretch(1);
  PreviousTipButton = new QPushButton(QStringLiteral("&Previous Tip"), this);
  NextTipButton = new QPushButton(QStringLiteral("&Next Tip"), this);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  for (QPushButton *b : {PreviousTipButton, NextTipButton})
    b->setAutoDefault(false);
  OKBtn->setDefault(true);
  row->addWidget(PreviousTipButton);
  row->addWidget(NextTipButton);
  row->addWidget(OKBtn);
  outer->addLayout(row);
  connect(NextTipButton, &QPushButton::clicked, this, [this] { NextTipButtonClick(); });
  connect(PreviousTipButton, &QPushButton::clicked, this, [this] { PreviousTipButtonClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

  SetVistaFonts(this);
  setMinimumSize(500, 200);
  resize(std::max(width(), 500), 300);
  restoreFormPlacement(dialogLayerHost().tipFormPosition(), this);
}

TZRTipForm::~TZRTipForm()
{
  storeChoices();
  if (ZRTipForm == this)
    ZRTipForm = nullptr;
}

void TZRTipForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  raise();
  // A notice the program shows by itself (a completed end tag, a long line) leaves the keys in
  // the page: its OK waits for the pointer, or for the keyboard once the user brings it forward.
  if (testAttribute(Qt::WA_ShowWithoutActivating)) {
    OKBtn->setFocus(Qt::OtherFocusReason);
    return;
  }
  activateWindow();
  OKBtn->setFocus(Qt::ActiveWindowFocusReason);
}

void TZRTipForm::done(int result)
{
  storeChoices();
  QDialog::done(result);
}

void TZRTipForm::setText(const std::u16string &text)
{
  QString shown = QString::fromStdU16String(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!shown.startsWith(QLatin1Char('\n')))
    shown.prepend(QLatin1Char('\n'));
  TipTextBox->setPlainText(shown);
  QTextCursor cursor = TipTextBox->textCursor();
  cursor.movePosition(QTextCursor::Start);
  TipTextBox->setTextCursor(cursor);
  TipTextBox->ensureCursorVisible();
}

void TZRTipForm::setupTipsMode()
{
  if (tips) {
    tipCount = 0;
    while (tipCount < int32_t(tips->size()) && !(*tips)[tipCount].empty())
      ++tipCount;
    if (tipIndex >= tipCount)
      tipIndex = tipCount - 1;
    // A stored index below -1 would point before the list.
    if (tipIndex < -1)
      tipIndex = -1;
    nextTip();
    PreviousTipButton->setVisible(true);
    NextTipButton->setVisible(true);
    NotAgainCheckBox->setText(QStringLiteral("&Show tips at startup"));
    NotAgainCheckBox->setChecked(showAtStartup != 0);
  } else {
    PreviousTipButton->setVisible(false);
    NextTipButton->setVisible(false);
    NotAgainCheckBox->setChecked(false);
    // Without a title of its own the window system would show the program file's name.
    setWindowTitle(QStringLiteral("Velmora Lite"));
  }
  if (ownerForm)
    move(ownerForm->x() + (ownerForm->width() - width()) / 2, ownerForm->y() + (ownerForm->height() - height()) / 2);
}

void TZRTipForm::nextTip()
{
  if (tipCount <= 0)
    return;
  tipIndex = tipIndex + 1 >= tipCount ? 0 : tipIndex + 1;
  showTip();
}

void TZRTipForm::previousTip()
{
  if (tipCount <= 0)
    return;
  tipIndex = tipIndex - 1 < 0 ? tipCount - 1 : tipIndex - 1;
  showTip();
}

void TZRTipForm::showTip()
{
  if (!tips || tipIndex < 0 || tipIndex >= tipCount)
    return;
  setText((*tips)[tipIndex]);
  setWindowTitle(QStringLiteral("Tip #%1 of %2").arg(tipIndex + 1).arg(tipCount));
}

void TZRTipForm::storeChoices()
{
  DialogLayerHost &host = dialogLayerHost();
  if (!tips && flagWord) {
    if (NotAgainCheckBox->isChecked())
      *flagWord &= ~flagBit;
    else
      *flagWord |= flagBit;
  }
  StrStoreW placement = host.tipFormPosition();
  if (saveFormPlacement(placement, this, ownerForm ? 1 : 0))
    host.setTipFormPosition(placement);
  if (tips) {
    showAtStartup = NotAgainCheckBox->isChecked() ? 1 : 0;
    host.setTipCurrentIndex(tipIndex);
    host.setTipFlags(showAtStartup ? host.tipFlags() | TIP_SHOW_AT_STARTUP
                                   : host.tipFlags() & ~uint32_t(TIP_SHOW_AT_STARTUP));
  }
}

void DeleteTipForm()
{
  delete ZRTipForm;
  ZRTipForm = nullptr;
}

void ShowOneTimeTip(QWidget *ownerForm, const char16_t *text, uint32_t *flagWord, unsigned flags, uint32_t bit)
{
  if (!flagWord)
    return;
  const bool wanted = ((*flagWord & bit) && dialogLayerHost().startupFinished()) || (flags & 0x1);
  if (!wanted)
    return;
  DeleteTipForm();
  auto *form = new TZRTipForm(ownerForm);
  ZRTipForm = form;
  form->flagWord = flagWord;
  form->flagBit = bit;
  form->setText(text ? text : u"");
  form->ownerForm = ownerForm;
  form->setupTipsMode();
  if ((flags & 0x2) || ownerForm) {
    dialogSeam().runModal(*form);
    if (ownerForm && ZRTipForm == form)
      DeleteTipForm();
  } else {
    // Modeless notices come while the user works (typing an end tag, opening a page): they never
    // take the keyboard, or the next Return or letter would close them instead of reaching the page.
    form->setAttribute(Qt::WA_DeleteOnClose);
    showBesideCaretLine(form);
  }
}

void ShowStartupTips(unsigned flags)
{
  // The tips window stays on top: a question open at start-up (a document that cannot be read)
  // is answered first, or it would lie hidden beneath the tips.
  if (openModalDialogs() > 0) {
    runWhenNoModalDialog([flags] {
      if (dialogLayerHost().mainForm())
        ShowStartupTips(flags);
    });
    return;
  }
  DialogLayerHost &host = dialogLayerHost();
  const bool wanted = ((host.tipFlags() & TIP_SHOW_AT_STARTUP) && !host.quietStart()) || (flags & 0x1);
  const bool asked = flags & 0x1;  // Help > Tips; otherwise the start shows them by itself
  if (ZRTipForm && ZRTipForm->tips) {
    ZRTipForm->show();
    ZRTipForm->raise();
    if (asked)
      ZRTipForm->activateWindow();
    return;
  }
  if (!wanted)
    return;
  DeleteTipForm();
  auto *form = new TZRTipForm(host.mainForm());
  ZRTipForm = form;
  form->tips = &startupTips();
  form->tipIndex = host.tipCurrentIndex();
  form->showAtStartup = (host.tipFlags() & TIP_SHOW_AT_STARTUP) ? 1 : 0;
  form->setupTipsMode();
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (!asked) {
    // At start the user may already be typing into the window as it appears: the tips leave
    // the keys there and wait for the pointer (or for the keyboard once brought forward).
    showBesideCaretLine(form);
    return;
  }
  form->show();
  // Asked for from the menu: it takes the keys, as any window the user opens does.
  form->activateWindow();
}
