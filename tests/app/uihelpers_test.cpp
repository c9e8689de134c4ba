// Desktop clamping, placement texts, the help addresses, opening documents, tree and widget helpers.
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/ui/dialogprep.h"
#include "app/ui/placement.h"
#include "app/ui/shellopen.h"
#include "app/ui/treehelpers.h"
#include "app/ui/widgethelpers.h"
#include "qttestapp.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRect>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Traced on a 1920x1080 desktop: a left edge 50 px or less from the right edge (1870) moves to
// 1920-300=1620, while 51 px (1869) stays. Bottom works the same way (1030 goes to 1080-200=880).
// Negative coordinates go to 0, and a window larger than the desktop is pinned to its left or top
// edge. The return value says whether anything moved.
TEST(ClampToDesktop, EdgesAndOversizedWindows)
{
  const QRect desktop(0, 0, 1920, 1080);
  struct Row {
    const char *name;
    int left, top, width, height;
    int wantLeft, wantTop;
    bool moved;
  } rows[] = {
      {"inside stays", 100, 80, 750, 442, 100, 80, false},
      {"left edge 50 inside the right edge", 1870, 80, 300, 200, 1620, 80, true},
      {"left edge 51 inside the right edge stays", 1869, 80, 300, 200, 1869, 80, false},
      {"beyond the right edge", 2500, 80, 300, 200, 1620, 80, true},
      {"left of the desktop", -40, 80, 300, 200, 0, 80, true},
      {"above the desktop", 100, -30, 300, 200, 100, 0, true},
      {"top 50 above the bottom", 100, 1030, 300, 200, 100, 880, true},
      {"top 51 above the bottom stays", 100, 1029, 300, 200, 100, 1029, false},
      {"taller than the desktop keeps its title bar", 100, 1060, 300, 1500, 100, 0, true},
      {"wider than the desktop keeps its left edge", 1900, 80, 2500, 200, 0, 80, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    int left = row.left, top = row.top;
    EXPECT_EQ(clampToDesktop(left, top, row.width, row.height, desktop), row.moved);
    EXPECT_EQ(left, row.wantLeft);
    EXPECT_EQ(top, row.wantTop);
  }
  const QRect shifted(-1280, 0, 3200, 1024);  // a second screen left of the first
  int left = -1300, top = 10;
  // -1300 lies left of the shifted desktop's origin, so it is clamped to -1280, not 0.
  EXPECT_TRUE(clampToDesktop(left, top, 400, 300, shifted));
  EXPECT_EQ(left, -1280);
}

TEST(DefaultOptionsDialogSize, SmallAndLargeDesktops)
{
  struct Row {
    int w, h, wantW, wantH;
  } rows[] = {{1024, 768, 750, 442}, {1279, 1200, 750, 442}, {1280, 1049, 750, 442}, {1280, 1050, 850, 650},
              {2560, 1440, 850, 650}};
  for (const Row &row : rows) {
    int width = 0, height = 0;
    defaultOptionsDialogSize(width, height, QRect(0, 0, row.w, row.h));
    EXPECT_EQ(width, row.wantW) << row.w << "x" << row.h;
    EXPECT_EQ(height, row.wantH) << row.w << "x" << row.h;
  }
}

TEST(FormPlacement, RestoreAndSave)
{
  ensureQtTestApp();
  const QRect desktop = virtualDesktop();
  QWidget form;
  form.setGeometry(30, 40, 300, 200);
  // Accepted texts start with 1, then a count of 4 or 5, then that many values each ending in a
  // comma. Each of these breaks that shape: empty, count 3, a missing trailing comma, a leading 2,
  // count 5 with four values, or count 6. A rejected text leaves the geometry untouched.
  for (const char16_t *ignored : {u"", u"1,3,10,10,400,", u"1,4,10,20,300,400", u"2,4,1,2,3,4,", u"nonsense",
                                    u"1,5,100,80,320,240,", u"1,6,100,80,320,240,1,"}) {
    EXPECT_FALSE(restoreFormPlacement(ignored, &form));
    EXPECT_EQ(form.geometry(), QRect(30, 40, 300, 200));
  }
  EXPECT_TRUE(restoreFormPlacement(u"1,4,10,20,0,300,", &form));  // width 0: no resize
  EXPECT_EQ(form.size(), QSize(300, 200));

  // The fifth value 0 means not maximized; MaximizedWindowKeepsItsRestoredRectangle uses 1.
  EXPECT_TRUE(restoreFormPlacement(u"1,5,50,60,320,240,0,", &form));
  EXPECT_EQ(form.pos(), QPoint(50, 60));
  EXPECT_EQ(form.size(), QSize(320, 240));

  // Beyond the desktop's right edge: pulled back so its right edge touches the desktop's.
  const std::u16string far = u"1,5," + QString::number(desktop.right() + 500).toStdU16String() + u",60,320,240,0,";
  EXPECT_TRUE(restoreFormPlacement(StrStoreW(far), &form));
  EXPECT_EQ(form.x(), desktop.x() + desktop.width() - 320);

  StrStoreW text;
  form.move(70, 90);
  // Flag 0 writes the current position and size, in the same five-value form restore accepts.
  EXPECT_TRUE(saveFormPlacement(text, &form, 0));
  EXPECT_EQ(text.toU16String(), u"1,5,70,90,320,240,0,");
  text.setString(u"1,5,1,2,3,4,0,");
  EXPECT_TRUE(saveFormPlacement(text, &form, 1));  // keeps the stored left and top
  EXPECT_EQ(text.toU16String(), u"1,5,1,2,320,240,0,");
  text.setString(u"1,2,9,9,");  // short text: extended to five values
  EXPECT_TRUE(saveFormPlacement(text, &form, 1));
  // The stored 9,9 position is kept, and the missing size and state values are filled in from the
  // form.
  EXPECT_EQ(text.toU16String(), u"1,5,9,9,320,240,0,");
  // Without a form there is nothing to save, so the call reports failure.
  EXPECT_FALSE(saveFormPlacement(text, nullptr, 0));
}

TEST(FormPlacement, MaximizedWindowKeepsItsRestoredRectangle)
{
  ensureQtTestApp();
  QWidget form;
  EXPECT_TRUE(restoreFormPlacement(u"1,5,100,80,400,300,1,", &form));
  form.show();
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  StrStoreW text;
  EXPECT_TRUE(saveFormPlacement(text, &form, 0));
  // While maximized, the saved text holds the restored rectangle with state 1, not the maximized
  // geometry.
  EXPECT_EQ(text.toU16String(), u"1,5,100,80,400,300,1,");
  form.showNormal();
  EXPECT_EQ(form.geometry(), QRect(100, 80, 400, 300));
}

TEST(HelpAddresses, FormEncodingAndQueries)
{
  const std::u16string site = MakerWebSite;
  // The topic is form-encoded (space becomes +, & becomes %26) and a version parameter is
  // appended; a negative id or an empty topic yields an empty address.
  EXPECT_EQ(helpPageAddress(12, u"find replace&more"), site + u"/help.php?m=12&h=find+replace%26more&v=12.0110+Lite");
  EXPECT_EQ(helpPageAddress(-1, u"x"), u"");
  EXPECT_EQ(helpPageAddress(0, u""), u"");
  EXPECT_EQ(feedbackFormAddress(), site + u"/feedback.php?s=Feedback&v=12.0110+Lite");
}

TEST(HelpAddresses, OpenedThroughTheEngineWhenBoundElseTheDesktop)
{
  ensureQtTestApp();
  MemoryDialogLayerHost host;
  DialogLayerHost *previous = installDialogLayerHost(&host);
  ScriptedDialogs dialogs;
  // A negative id or a null topic is refused before anything is opened.
  EXPECT_FALSE(openHelpPage(-2, u"topic"));
  EXPECT_FALSE(openHelpPage(3, nullptr));
  EXPECT_TRUE(openHelpPage(3, u"tips"));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].toString().toStdU16String(), helpPageAddress(3, u"tips"));
  // Once the engine's help is bound, the address goes to the host instead of the desktop, so the
  // opened count stays at 1.
  host.engineHelpBound = true;
  openFeedbackForm();
  EXPECT_EQ(host.lastHelpAddress, feedbackFormAddress());
  EXPECT_EQ(dialogs.opened().size(), 1u);
  installDialogLayerHost(previous);
}

TEST(OpenDocument, OnlySafeAddressesAndPlainLocalFiles)
{
  ensureQtTestApp();
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page one.html"));
  const QString script = dir.filePath(QStringLiteral("run.sh"));
  for (const QString &path : {page, script}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // The script is made executable by its owner so the refusal of executable files is exercised.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  struct Row {
    const char *name;
    QString text;
    unsigned flags;
    QString opened;  // empty: refused with the error box
  } rows[] = {
      {"https address, trimmed", QStringLiteral("  https://example.org/a?b=1  "), 0,
       QStringLiteral("https://example.org/a?b=1")},
      {"mailto", QStringLiteral("mailto:someone@example.org"), 0, QStringLiteral("mailto:someone@example.org")},
      {"local file with flag 1", page, 1, QUrl::fromLocalFile(page).toString()},
      {"FILE:// given with flag 1 is not prefixed twice", QStringLiteral("FILE://") + page, 1,
       QUrl::fromLocalFile(page).toString()},
      {"file URL, percent-decoded", QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded), 0,
       QUrl::fromLocalFile(page).toString()},
      {"executable file", script, 1, QString()},
      {"missing file", dir.filePath(QStringLiteral("none.html")), 1, QString()},
      {"javascript address", QStringLiteral("javascript:alert(1)"), 0, QString()},
      {"program name", QStringLiteral("xterm"), 0, QString()},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedDialogs dialogs;
    // Accepted input is trimmed; https and mailto addresses pass, local paths need flag 1, and
    // file URLs are percent-decoded. Executables, missing files, javascript addresses and bare
    // program names are refused with an error box.
    const bool ok = openDocument(nullptr, row.text.toStdU16String().c_str(), row.flags);
    EXPECT_EQ(ok, !row.opened.isEmpty());
    if (ok) {
      ASSERT_EQ(dialogs.opened().size(), 1u);
      EXPECT_EQ(dialogs.opened()[0].toString(), row.opened);
      EXPECT_TRUE(dialogs.shown().empty());
    } else {
      EXPECT_TRUE(dialogs.opened().empty());
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.last().title, u"Error: Could Not Open Document");
      // rfind with position 0 acts as a starts-with test on the message.
      EXPECT_EQ(dialogs.last().content.rfind(u"The operating system was unable to open the document \"" +
                                                 row.text.toStdU16String() + u"\". If this",
                                             0),
                0u);
    }
  }
  ScriptedDialogs dialogs;
  // Null or empty text is refused silently, with no error box.
  EXPECT_FALSE(openDocument(nullptr, nullptr, 0));
  EXPECT_FALSE(openDocument(nullptr, u"", 0));
  EXPECT_TRUE(dialogs.shown().empty());
  // When the desktop fails to open an accepted address, the error box is shown as well.
  dialogs.setOpenSucceeds(false);
  EXPECT_FALSE(openDocument(nullptr, u"https://example.org", 0));
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(SaveErrorMessage, WithAndWithoutMoreInfo)
{
  ZRTDInfo extras;
  StrStoreW text;
  buildSaveErrorMessage(text, u"/home/u/a.html", &extras, nullptr);
  EXPECT_EQ(text.toU16String(), u"Error saving /home/u/a.html.");
  // Even without an exception, the extras get an info footer (icon 4) with advice.
  EXPECT_EQ(extras.footerIcon, 4);
  EXPECT_EQ(extras.footer.toU16String(), u"Check the path, filename, and disk access rights (is the file read-only?, is it in use "
                           u"by another process?).");
  const std::runtime_error error("Permission denied");
  // The same text and extras are reused; the text is replaced, not appended to, and the
  // exception's what() follows "More info: ".
  buildSaveErrorMessage(text, u"b.css", &extras, &error);
  EXPECT_EQ(text.toU16String(), u"Error saving b.css.\n\nMore info: Permission denied");
}

TEST(TreeHelpers, FindDeleteSelectAndPath)
{
  ensureQtTestApp();
  QTreeWidget tree;
  // An empty tree yields null rather than failing.
  EXPECT_EQ(findTreeNode(&tree, u"x"), nullptr);
  auto *editor = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Editor")});
  auto *fonts = new QTreeWidgetItem(editor, QStringList{QStringLiteral("Fonts")});
  auto *colours = new QTreeWidgetItem(fonts, QStringList{QStringLiteral("Colors")});
  auto *types = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("File Types")});
  new QTreeWidgetItem(types, QStringList{QStringLiteral("colors")});
  EXPECT_EQ(findTreeNode(&tree, u"COLORS"), colours);  // the first in the tree's own order
  StrStoreW path;
  treeNodePathText(path, colours);
  // The path joins each ancestor's text with " > ", from the top level down to the node.
  EXPECT_EQ(path.toU16String(), u"Editor > Fonts > Colors");
  treeNodePathText(path, nullptr);
  EXPECT_TRUE(path.isEmpty());
  // Selecting a node makes it both the current item and the only selected item.
  EXPECT_EQ(selectTreeNode(&tree, u"file types"), types);
  EXPECT_EQ(tree.currentItem(), types);
  EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem *>{types});
  // Deleting Fonts removes its whole subtree, so the next "colors" match is the one under File
  // Types.
  EXPECT_TRUE(deleteTreeNode(&tree, u"fonts"));
  EXPECT_EQ(editor->childCount(), 0);
  EXPECT_EQ(findTreeNode(&tree, u"colors")->parent(), types);
  EXPECT_FALSE(deleteTreeNode(&tree, u"fonts"));
}

TEST(WidgetHelpers, ToolbarItemCopyAndFocus)
{
  ensureQtTestApp();
  QAction source(QStringLiteral("&Validate")), target;
  source.setToolTip(QStringLiteral("Validate the document"));
  int clicks = 0;
  QObject::connect(&source, &QAction::triggered, [&] { ++clicks; });
  copyToolbarItem(&source, &target);
  EXPECT_EQ(target.text(), QStringLiteral("&Validate"));
  EXPECT_EQ(target.toolTip(), QStringLiteral("Validate the document"));
  // Triggering the copy runs the source's handler, so the copy forwards its trigger as well as its
  // text and tooltip.
  target.trigger();
  EXPECT_EQ(clicks, 1);

  QWidget window, other;
  auto *edit = new QLineEdit(&window);
  other.show();
  window.show();
  window.activateWindow();
  // Waits at most 20 rounds of 10 ms for the window system to activate the window before focus is
  // checked.
  for (int i = 0; i < 20 && QApplication::activeWindow() != &window; ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  EXPECT_TRUE(focusIsInside(&window));
  EXPECT_FALSE(focusIsInside(&other));
  EXPECT_FALSE(focusIsInside(nullptr));
  EXPECT_TRUE(IsWindowsVista());
}

TEST(WidgetHelpers, FormsGetTheSystemUiFont)
{
  ensureQtTestApp();
  QWidget form;
  QFont odd(QStringLiteral("Some Other Family"), 31);
  form.setFont(odd);
  // Replaces the form's own font family and size with the system's general UI font.
  SetVistaFonts(&form);
  const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  EXPECT_EQ(form.font().family(), system.family());
  EXPECT_EQ(form.font().pointSizeF(), system.pointSizeF());
}

} // namespace

namespace {

TEST(DialogPreparation, InitialFolderAndFileName)
{
  ensureQtTestApp();
  QTemporaryDir dir;
  QFileDialog dialog;
  // A non-native dialog keeps directory() and selectedFiles() readable without a platform dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QString path = dir.filePath(QStringLiteral("index.html"));
  // Given a file path, the dialog opens in the file's folder with that file preselected.
  setDialogInitialDir(&dialog, path.toStdU16String().c_str());
  EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_EQ(dialog.selectedFiles().value(0), path);
}

} // namespace
