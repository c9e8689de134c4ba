// The New from Template submenu and its commands.
#include "mainwindow/templates/templatemenu.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/recent/recentmenus.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/tipform.h"
#include "app/dialogs/zrtdinfo.h"
#include "engine/vlmengineapi.h"
#include "foundation/text/strstoreexw.h"
#include "validation/engine/engineloader.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// One-time tips ("TipFlags").
constexpr uint32_t kTipTransitionalTemplate = 0x1000;
constexpr uint32_t kTipHtml5Template = 0x800000;
// AddNewFileTab: untitled from the file, no type question, no validation, not in the recent
// files, marked saved.
constexpr unsigned kTemplateOpenFlags = kAddUntitledFromFile | kAddNoTypeQuestion | kAddNoValidate | kAddNotRecent |
                                        kAddMarkSaved;
// ShowUserMessage: status line only; information icon without status-line echo.
constexpr unsigned kMessageStatusOnly = 0x200;
constexpr unsigned kMessageInfoNoEcho = 0x102;

// Turns the case-insensitive less-than into the three-way result addPointerSorted takes: -1 when a
// sorts first, 1 when b does, 0 when the names differ only in case.
int compareNoCase(const StrStoreExW* a, const StrStoreExW* b)
{
  const StrStoreW::StrStoreW_Ptr_Less_NoCase less;
  return less(a, b) ? -1 : less(b, a) ? 1 : 0;
}

// The current-user tag reads the data folder and any other tag reads the install folder. Without a
// program or run state the result is empty, and CollectTemplateFiles then adds nothing.
std::u16string folderOf(int tag)
{
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!run)
    return {};
  return (tag == kTemplateTagCurrentUser ? run->dataTemplatesFolder : run->installTemplatesFolder).toU16String();
}

// The hint is set as both the status tip and the tool tip.
QAction* addItem(QMenu* menu, const QString& caption, const QString& hint)
{
  auto* item = new QAction(caption, menu);
  item->setStatusTip(hint);
  item->setToolTip(hint);
  menu->addAction(item);
  return item;
}

bool containsNoCase(const std::u16string& text, const char16_t* part)
{
  return QString::fromStdU16String(text).contains(QString::fromUtf16(part), Qt::CaseInsensitive);
}

} // namespace

// The function-local static makes each call return the same replaceable function object. By
// default it asks the engine for the notice at call time and yields an empty text when there is no
// usable engine or no string.
std::function<std::u16string()>& html5TemplateTip()
{
  static std::function<std::u16string()> tip = [] {
    const vlm::engineapi::EntryPoints* engine = UsableEngine();
    const char16_t* text = engine ? engine->VLMGetString3W(vlm::engineapi::kGlobalHtml5Tip) : nullptr;
    return text ? std::u16string(text) : std::u16string();
  };
  return tip;
}

void CollectTemplateFiles(PointerArrayManagerT<StrStoreExW>& list, const std::u16string& folder)
{
  if (folder.empty())
    return;
  // The file system's own pattern match is case-sensitive here: every file is looked at.
  const QFileInfoList entries = QDir(QString::fromStdU16String(folder)).entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    const QString fileName = entry.fileName();
    // The ending is compared without case, so "Page.TXT" qualifies, while "Page.txt.bak" and
    // entries that are folders do not.
    if (entry.isDir() || fileName.isEmpty() || !fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
      continue;
    auto* name = new StrStoreExW();
    // Cutting the last four characters drops the ".txt" ending, so "MyNewTemplate-.txt" becomes
    // the name "MyNewTemplate-".
    name->setString(fileName.left(fileName.size() - 4).toStdU16String().c_str());
    // The full file name, with its ending as spelled on disk, is kept as the name's first
    // sub-string and later forms the hint and the path to open.
    name->makeSubStrings().addPointer(new StrStoreW(fileName.toStdU16String().c_str()));
    // Inserting each name sorted without case makes a separator name fall among the templates at
    // the place of the part before its "-".
    list.addPointerSorted(name, &compareNoCase);
  }
}

void AddTemplateItems(TVLMQEForm& form, const PointerArrayManagerT<StrStoreExW>& list, int tag,
                      const std::u16string& folder)
{
  QMenu* submenu = form.menu("FileNewFromTemplate");
  if (!submenu)
    return;
  // Items are appended after whatever the submenu already holds, so the caller's order of calls
  // decides where each folder's group goes.
  for (size_t i = 0; i < list.getCount(); ++i) {
    const StrStoreExW* name = list.getPointer(i);
    if (!name)
      continue;
    const std::u16string text = name->toU16String();
    // A name ending in "-" yields only a separator and no command, so that file can never be
    // opened from the menu.
    if (!text.empty() && text.back() == u'-') {
      submenu->addSeparator();
      continue;
    }
    // A name without sub-strings gives an empty file name, so both the hint and the stored path
    // then end in an empty name.
    const StrStoreW* file = name->subStrings() ? name->subStrings()->getPointer(0) : nullptr;
    const QString fileName = file ? QString::fromStdU16String(file->toU16String()) : QString();
    const QString caption = QString::fromStdU16String(text);
    // Doubling "&" makes the caption show a literal ampersand instead of taking it for an
    // accelerator.
    QAction* item = addItem(submenu, QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")),
                            QStringLiteral("New document using \"%1\" as a template.").arg(fileName));
    item->setProperty("tag", tag);
    // The item opens the very file it was made from.
    item->setData(QString::fromStdU16String(folder) + QLatin1Char('/') + fileName);
    // The path is read from the action's data when the item is triggered, not captured here. The
    // caption text is captured for the tip checks.
    QObject::connect(item, &QAction::triggered, &form, [&form, item, text] {
      OpenTemplateItemClick(form, text, item->data().toString().toStdU16String());
    });
  }
}

void BuildNewFromTemplateMenu(TVLMQEForm& form)
{
  QMenu* submenu = form.menu("FileNewFromTemplate");
  // Once kRunNewMenuBuilt is set, later calls leave the items as they are. RefreshTemplatesClick
  // clears the flag to allow a rebuild.
  if (!submenu || (formstate::runFlags() & kRunNewMenuBuilt))
    return;
  // The old items are removed first so that a rebuild does not append a second copy of every
  // entry.
  ClearMenuItems(submenu);
  const QAction* fileNew = form.action("FileNew");
  // The blank entry borrows the FileNew action's status tip, or gets none when that action is
  // absent.
  QAction* blank = addItem(submenu, QStringLiteral("Blank Document"), fileNew ? fileNew->statusTip() : QString());
  QObject::connect(blank, &QAction::triggered, &form, [&form] {
    if (form.Panes())
      form.Panes()->tabs().FileNewClick();
  });
  submenu->addSeparator();
  PointerArrayManagerT<StrStoreExW> names;
  // Because the list owns its names, deleteAll frees the previous folder's names before the next
  // folder is read.
  names.setOwnsItems(true);
  // Current-user templates come before all-user ones. A separator follows a group only when that
  // folder yielded at least one name, and a separator-only name counts too.
  for (int tag : {kTemplateTagCurrentUser, kTemplateTagAllUsers}) {
    const std::u16string folder = folderOf(tag);
    names.deleteAll();
    CollectTemplateFiles(names, folder);
    AddTemplateItems(form, names, tag, folder);
    if (names.getCount() > 0)
      submenu->addSeparator();
  }
  QAction* refresh = addItem(submenu, QStringLiteral("Refresh"),
                             QStringLiteral("Refresh new document templates to update for newly added templates."));
  QObject::connect(refresh, &QAction::triggered, &form, [&form] { RefreshTemplatesClick(form); });
  QAction* help = addItem(submenu, QStringLiteral("Quick Help"),
                          QStringLiteral("Help about editing and adding new document templates."));
  QObject::connect(help, &QAction::triggered, &form, [&form] { TemplateHelpClick(form); });
  // The flag is set only after a full build. The early return for a missing submenu leaves it
  // clear, so a later call can still build.
  formstate::setRunFlags(kRunNewMenuBuilt);
}

void OpenTemplateItemClick(TVLMQEForm& form, const std::u16string& name, const std::u16string& path)
{
  if (!form.Panes())
    return;
  uint32_t* tipFlags = formstate::tipFlagsWord();
  // The name tests are case-insensitive substring matches, so "XHTML 1.0 Transitional" matches.
  // The transitional tip wins, and the HTML 5 tip is then skipped for that name.
  if (containsNoCase(name, u"transitional")) {
    ShowOneTimeTip(nullptr,
                   u"We recommend that new documents not be transitional. For example, use HTML 4.01 Strict instead of "
                   u"HTML 4.01 Transitional.\n\nAnother option would be to use HTML5, but be careful when using the "
                   u"parts of HTML5 that are not yet stable and well-supported.\n\nThis should improve document "
                   u"structure and compatibility.",
                   tipFlags, 0, kTipTransitionalTemplate);
  } else if (containsNoCase(name, u"HTML 5") && tipFlags && (*tipFlags & kTipHtml5Template)) {
    // The HTML 5 notice is fetched only when its tip bit is set, and it is shown only if the
    // function exists and returns a non-empty text.
    const std::u16string tip = html5TemplateTip() ? html5TemplateTip()() : std::u16string();
    if (!tip.empty())
      ShowOneTimeTip(nullptr, tip.c_str(), tipFlags, 0, kTipHtml5Template);
  }
  // The document opens whatever happens with the tips, from the path stored in the item.
  form.Panes()->addNewFileTab(nullptr, path, -1, kTemplateOpenFlags);
}

void RefreshTemplatesClick(TVLMQEForm& form)
{
  // The built flag is cleared before the interface update so that BuildNewFromTemplateMenu runs
  // again and picks up new files. Without the hook nothing is rebuilt, but the message is still
  // shown.
  formstate::setRunFlags(0, kRunNewMenuBuilt);
  if (mainFormHooks().updateInterface)
    mainFormHooks().updateInterface(form, kInterfaceNewFromTemplateMenu);
  form.ShowUserMessage(u"New document templates refreshed.", nullptr, nullptr, u"Templates refreshed.",
                       kMessageStatusOnly);
}

void TemplateHelpClick(TVLMQEForm& form)
{
  // The folders are looked up at click time, so the quotes come out empty when the run state is
  // missing.
  const std::u16string content =
      u"New current-user document templates are stored in the \"" + folderOf(kTemplateTagCurrentUser) +
      u"\" folder. New all-user document templates are stored in the \"" + folderOf(kTemplateTagAllUsers) +
      u"\" folder. The existing templates may be edited or new ones may be created by creating new *.txt files in "
      u"the appropriate folder.\n\nNote that when the template menu is created, current-user templates appear "
      u"before all-user templates and the template filenames are alphabetized.\n\nEnding the template filename "
      u"with a '-' causes it to be a separator. Example: \"MyNewTemplate-.txt\". The actual filenames ending in "
      u"'-' will not appear in the template menu because they will only result in a new separator. The filename "
      u"before the '-' is used to determine where the separator will go because it is alphabetized with the other "
      u"filenames.";
  ZRTDInfo extras;
  extras.setFooterInfo(u"If a new template is added, then Velmora must be restarted or the Refresh menu option "
                       u"chosen so that the new template becomes available.",
                       0);
  // The footer note travels in the ZRTDInfo, separate from the main text.
  form.ShowUserMessage(content.c_str(), u"Velmora: New Document Template Help", &extras,
                       u"Information about adding and editing templates.", kMessageInfoNoEcho);
}
