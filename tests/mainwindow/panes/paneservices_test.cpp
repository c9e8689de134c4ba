// The main window's document services read the root object's settings and file types.
#include "app/appenv.h"
#include "mainwindow/panes/panetestsupport.h"

#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "app/settings/prgconfigclass.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"

#include <QFile>

using namespace panetest;

namespace {

class PaneServicesTest : public AppEnvironment {};

TEST_F(PaneServicesTest, SettingsAndFileTypesComeFromTheRootObject)
{
  prgclass &root = makeRoot();
  if (!root.runState->fileTypes) {
    root.runState->fileTypes = std::make_shared<FileTypeList>();
    root.runState->fileTypes->setOwnsItems(true);
  }
  ASSERT_EQ(LoadFileTypes(root.runState->fileTypes.get()), 0);
  root.editorConfig->SaveFileFormat = 2;
  root.editorConfig->NoExtensionFileTypeID.setString(u"CSS");

  TestForm form;
  const struct {
    const char16_t *path;
    int type;
  } cases[] = {{u"/w/page.php", 1}, {u"/w/app.js", 13}, {u"/w/notes.txt", 8}, {u"/w/README", 11}};
  for (const auto &c : cases) {
    fileinfoclass *doc = form.open(c.path);
    doc->ApplyFileTypeAndScheme();
    EXPECT_EQ(doc->fileType, c.type);
  }

  // The line-break setting of the editor options decides the saved line ends.
  fileinfoclass *doc = form.open(u"");
  doc->editDocument->setText(u"a\r\nb");
  const std::u16string target = path("data").toStdU16String() + u"/out.txt";
  ASSERT_EQ(doc->Save(target.c_str(), 65001, false, 0), 0);
  QFile saved(QString::fromStdU16String(target));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("a\nb"));
}

TEST_F(PaneServicesTest, FileTypeRecordsOutliveAChangedList)
{
  prgclass &root = makeRoot();
  root.runState->fileTypes = std::make_shared<FileTypeList>();
  root.runState->fileTypes->setOwnsItems(true);
  ASSERT_EQ(LoadFileTypes(root.runState->fileTypes.get()), 0);
  TestForm form;

  std::optional<DocumentFileType> byPath;
  ASSERT_EQ(GetFileTypeOfPath(u"/w/style.css", &byPath, 0), 11);
  // Module scripts are scripts, not pages.
  EXPECT_EQ(GetFileTypeOfPath(u"/w/app.mjs", nullptr, 0), 13);
  EXPECT_EQ(GetFileTypeOfPath(u"/w/tool.CJS", nullptr, 0), 13);
  const std::optional<DocumentFileType> byId = FindFileTypeById(u"javascript");
  const std::vector<DocumentFileType> *before = &documentServices().fileTypes();
  const size_t count = before->size();
  // A type added while the records are held: the list the lookups read is rebuilt.
  AddFileType(root.runState->fileTypes.get(), u"Markdown", u"MD", 40, u"md", nullptr, nullptr, 0);
  ASSERT_EQ(FindFileTypeByNumber(40)->id, u"MD");
  EXPECT_EQ(documentServices().fileTypes().size(), count + 1);
  ASSERT_TRUE(byPath && byId);
  EXPECT_EQ(byPath->id, u"CSS");
  EXPECT_EQ(byId->extensions, u"js,mjs,cjs");
  // An unchanged list stays where it is, so a caller walking it is not pulled out from under.
  const std::vector<DocumentFileType> *now = &documentServices().fileTypes();
  const DocumentFileType *first = &now->front();
  (void)FindFileTypeByNumber(13);
  EXPECT_EQ(&documentServices().fileTypes().front(), first);
}

} // namespace
