// The Tags menu: every insertion item from the Tags table, Repeat Last, colour and the
// Time/Date submenu.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"

#include "editing/insert/datetimetext.h"
#include "editing/insert/textinsert.h"
#include "editing/tags/tagstable.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int kXhtmlCheckMode = 1;  // IsCurrentDocumentXHTML

// The text an item would insert now; the engine's pictures are fetched only for its items.
std::u16string dateTimeTextNow(TVLMQEForm &form, DateTimeItem kind)
{
  const EnginePictures pictures = UsesEnginePictures(kind) ? form.EngineDateTimePictures() : EnginePictures{};
  return DateTimeText(kind, pictures, form.timeNow());
}

void attachTagsCommands(TVLMQEForm &form)
{
  // One handler for every insertion item: its rows' texts, each line one insertion, with the
  // item as the sender that F4 repeats.
  for (const TagsRow &row : tagsRows())
    form.AttachCommand(row.item.c_str(), [&form, &row] {
      QAction *sender = form.action(row.item.c_str());
      for (const TagInsertion &line : row.insertions(form.IsCurrentDocumentXHTML(kXhtmlCheckMode)))
        form.InsertTagCommand(sender, line.start, line.flags, line.end);
    });
  form.AttachCommand("TagsRepeatLast", [&form] { form.TagsRepeatLastClick(); });
  form.AttachCommand("TagsColor", [&form] { form.TagsColorClick(); });
  for (int i = 0; i < kDateTimeItemCount; ++i) {
    const auto kind = static_cast<DateTimeItem>(i);
    form.AttachCommand(DateTimeItemName(kind), [&form, kind] {
      form.InsertTagCommand(form.action(DateTimeItemName(kind)), dateTimeTextNow(form, kind), kInsertKeepCase, u"");
    });
  }
  form.AttachCommand("TagsDateTimeSetFormat", [&form] { form.TagsDateTimeSetFormatClick(); });
  if (QMenu *submenu = form.menu("TagsInsertTimeDateSubmenu"))
    QObject::connect(submenu, &QMenu::aboutToShow, &form, [&form] { form.TagsInsertTimeDateSubmenuPopup(); });
}

} // namespace

void installTagsWiring(MainFormHooks &form, AppHooks &)
{
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm &f) {
    if (previous)
      previous(f);
    attachTagsCommands(f);
  };
}
