// Toolbar images from the desktop's icon theme.
#include "mainwindow/view/toolbaricons.h"

#include "mainwindow/form/menutable.h"
#include "mainwindow/form/vlmqeform.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QToolBar>

#include <map>
#include <string_view>

namespace {

// Buttons left out (Validate, Pretty Print, the view switches, Reload All, ...) have no name that
// would tell their command apart; they keep their text.
constexpr ToolbarIconRow kRows[] = {
  {"FileNewBtn", "document-new"},
  {"FileOpenBtn", "document-open"},
  {"FileOpenFromTheWebBtn", "internet-web-browser web-browser"},
  {"FileCloseBtn", "document-close window-close"},
  {"FileReloadBtn", "view-refresh"},
  {"FileSaveBtn", "document-save"},
  {"FileSaveAllBtn", "document-save-all"},
  {"FilePrintBtn", "document-print"},
  {"SpellCheckBigBtn", "tools-check-spelling"},
  {"EditUndoBtn", "edit-undo"},
  {"EditRedoBtn", "edit-redo"},
  {"EditCutBtn", "edit-cut"},
  {"EditCopyBtn", "edit-copy"},
  {"EditPasteBtn", "edit-paste"},
  {"SearchFindBtn", "edit-find"},
  {"SearchReplaceBtn", "edit-find-replace"},
  {"HelpContentsBtn", "help-contents help-browser"},
  {"SpellCheckSmallBtn", "tools-check-spelling"},
  {"FileCloseSmallBtn", "document-close window-close"},
  {"FileSaveSmallBtn", "document-save"},
  {"FilePrintSmallBtn", "document-print"},
  {"IndentBtn", "format-indent-more"},
  {"UnindentBtn", "format-indent-less"},
  {"ViewExternalBtn", "internet-web-browser web-browser"},
  {"ViewFullScreenBtn", "view-fullscreen"},
  {"FirstTabBtn", "go-first"},
  {"LastTabBtn", "go-last"},
  {"ViewPreviousMessageBtn", "go-up"},
  {"ViewNextMessageBtn", "go-down"},
  {"ViewPreviousResultsTabBtn", "go-previous"},
  {"ViewNextResultsTabBtn", "go-next"},
};

// The image files of an installed theme by icon name, read once: Qt looks in one theme and one
// fallback only.
const std::map<QString, QStringList>& themeFiles(const QString& theme)
{
  static std::map<QString, std::map<QString, QStringList>> themes;
  auto [it, added] = themes.try_emplace(theme);
  if (!added)
    return it->second;
  for (const QString& root : QIcon::themeSearchPaths()) {
    QDirIterator files(root + QLatin1Char('/') + theme, {QStringLiteral("*.png"), QStringLiteral("*.svg")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QFileInfo file(files.next());
      it->second[file.completeBaseName()] << file.filePath();
    }
  }
  return it->second;
}

QIcon installedThemeIcon(const QString& name)
{
  for (const char* theme : kMoreIconThemes) {
    const auto& files = themeFiles(QString::fromLatin1(theme));
    const auto found = files.find(name);
    if (found == files.end())
      continue;
    QIcon icon;
    for (const QString& file : found->second)
      icon.addFile(file);
    return icon;
  }
  return {};
}

QIcon themeIcon(const char* names)
{
  const QStringList list = QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& name : list)
    if (QIcon::hasThemeIcon(name))
      return QIcon::fromTheme(name);
  // A name the desktop's theme and the fallback lack may still be in another installed theme.
  for (const QString& name : list)
    if (QIcon icon = installedThemeIcon(name); !icon.isNull())
      return icon;
  return {};
}

} // namespace

std::span<const ToolbarIconRow> toolbarIconRows() { return kRows; }

void ApplyToolbarIcons(TVLMQEForm& form)
{
  // A platform without a desktop theme (no theme name, no system icon folders) still looks in
  // the base theme and the fallback, where the freedesktop folders keep them.
  if (QIcon::themeName().isEmpty())
    QIcon::setThemeName(QStringLiteral("hicolor"));
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    if (const QString icons = data + QStringLiteral("/icons"); !paths.contains(icons))
      paths << icons;
  QIcon::setThemeSearchPaths(paths);
  // Qt's own fallback is the base theme, which holds no toolbar images.
  if (const QString fallback = QIcon::fallbackThemeName(); fallback.isEmpty() || fallback == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
  for (const ToolbarIconRow& row : kRows) {
    QAction* button = form.action(row.button);
    if (!button)
      continue;
    const QIcon icon = themeIcon(row.names);
    if (icon.isNull())
      continue;
    // The image alone shows on the button; its hint stays as it was.
    button->setIcon(icon);
    for (const ToolbarRow& toolbar : toolbarRows())
      if (toolbar.menuItem && std::string_view(toolbar.name) == row.button)
        if (QAction* item = form.action(toolbar.menuItem); item && item->icon().isNull())
          item->setIcon(icon);
  }
}

void ApplyToolbarIconSize(TVLMQEForm& form, bool large)
{
  const int edge = large ? kLargeToolbarIcon : kSmallToolbarIcon;
  for (QToolBar* bar : {form.FileToolbarSPX, form.MainToolbarSPX, form.EditorToolbarSPX})
    if (bar)
      bar->setIconSize(QSize(edge, edge));
}
