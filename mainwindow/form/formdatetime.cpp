// Insert Color and the Insert Time/Date submenu of the Tags menu; the texts are built in
// editing/insert/datetimetext.
#include "mainwindow/form/vlmqeform.h"

#include "mainwindow/form/runstate.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "editing/insert/datetimetext.h"
#include "engine/vlmengineapi.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"

#include <QAction>
#include <QColorDialog>

#include <cstdio>

namespace {

// Values passed unchanged to OpenEngineOptions and ShowOneTimeTip.
constexpr int kEngineOptionsTemplatePage = 8;
constexpr unsigned kTipModal = 0x2;  // ShowOneTimeTip

std::u16string copied(const char16_t *text)
{
  // A null engine answer becomes an empty string, since a std::u16string cannot be built from a
  // null pointer.
  return text ? std::u16string(text) : std::u16string();
}

} // namespace

void TVLMQEForm::TagsColorClick()
{
  // The dialog is made once, owned by the form, and reused on later clicks, so the last chosen
  // colour is offered again.
  if (!ColorDialog) {
    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName("ColorDialog");
    // Qt's own dialog: the custom colours always shown, the same on every desktop.
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog, true);
  }
  // Any result other than Accepted inserts nothing.
  if (dialogSeam().runModal(*ColorDialog) != QDialog::Accepted)
    return;
  const QColor colour = ColorDialog->currentColor();
  // Eight chars hold '#', six hex digits and the terminator; each channel from 0 to 255 gives two
  // lowercase digits, for example (255, 128, 0) gives "#ff8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", colour.red(), colour.green(), colour.blue());
  InsertTagCommand(action("TagsColor"), QString::fromLatin1(text).toStdU16String(), 0, u"");
}

EnginePictures TVLMQEForm::EngineDateTimePictures()
{
  EnginePictures pictures;
  volatileclass *run = prg ? prg->runState : nullptr;
  // With no engine the pictures stay empty.
  if (!run || !UsableEngine(run))
    return pictures;
  // A handle of -1 triggers a config load; the engine is then fetched again, and a handle still
  // below zero leaves the pictures empty.
  if (run->configHandle == -1)
    loadDLLConfig(*run);
  const vlm::engineapi::EntryPoints *engine = UsableEngine(run);
  if (!engine || run->configHandle < 0)
    return pictures;
  // Each answer is copied at once: the engine may reuse its text buffer for the next call.
  pictures.date = copied(engine->VLMGetStringW(run->configHandle, vlm::engineapi::kTextDatePicture));
  pictures.time = copied(engine->VLMGetStringW(run->configHandle, vlm::engineapi::kTextTimePicture));
  return pictures;
}

void TVLMQEForm::TagsInsertTimeDateSubmenuPopup()
{
  // One timestamp serves every item, so all captions show the same moment.
  const vlm::SystemTime now = timeNow();
  const EnginePictures pictures = EngineDateTimePictures();
  for (int i = 0; i < kDateTimeItemCount; ++i) {
    const auto kind = static_cast<DateTimeItem>(i);
    // Items whose action is missing are skipped.
    if (QAction *item = action(DateTimeItemName(kind)))
      item->setText(QString::fromStdU16String(DateTimeCaption(kind, DateTimeText(kind, pictures, now))));
  }
}

void TVLMQEForm::TagsDateTimeSetFormatClick()
{
  // Ignored until start-up has finished and while the form closes.
  if (!formstate::startupFinished() || formstate::closing())
    return;
  // The tip needs the interface settings, which hold its flags; the options page opens whether or
  // not the tip was shown.
  if (prg && prg->interfaceSettings)
    ShowOneTimeTip(nullptr,
                   u"Some of the time and date formats can be changed by changing the default time and date format "
                   u"strings for the template tool. The appropriate options page will open after this tip is closed. "
                   u"See the help for more information about how to change these format picture strings.\n\n"
                   u"Some time and date formats are fixed and cannot be changed, like the formats below the "
                   u"\"Customize\" option.",
                   &prg->interfaceSettings->TipFlags, kTipModal, TIP_TIME_DATE_FORMATS);
  OpenEngineOptions(this, kEngineOptionsTemplatePage);
}
