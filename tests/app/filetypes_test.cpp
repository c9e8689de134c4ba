// File types: the fixed table, the stored overrides, the lookups and loading the schemes.
#include "appenv.h"

#include "app/filetypes/parserclass.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with a root object and an empty list of file types. The settings store is read
// and written through the helpers below.
class FileTypesTest : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    makeRoot();
    // The shipped scheme files, as installed beside the program.
    prg->installFolder = StrStoreW(QString(VLM_SOURCE_DIR "/data").toStdU16String().c_str());
    // The list owns the records that LoadFileTypes puts into it.
    list.setOwnsItems(true);
  }
  // Reads one value under the file-types key. OpenKey is called without create, so a missing key
  // fails the test. Any key left open before is closed first.
  std::u16string stored(const std::u16string &key, const std::u16string &name)
  {
    ZRRegistryExW &s = *prg->settingsStore;
    s.CloseKey();
    StrStoreW value;
    EXPECT_TRUE(s.OpenKey(std::u16string(kFileTypesKey) + u"\\" + key, false));
    s.ReadString(name, value, 0);
    s.CloseKeyAndFlush();
    return value.toU16String();
  }
  // Writes one value and flushes it, so a following LoadFileTypes reads it as a stored override.
  // The key is created if missing.
  void store(const std::u16string &key, const std::u16string &name, const std::u16string &text)
  {
    ZRRegistryExW &s = *prg->settingsStore;
    s.CloseKey();
    ASSERT_TRUE(s.OpenKey(std::u16string(kFileTypesKey) + u"\\" + key, true));
    s.WriteString(name, text.c_str(), 0);
    s.CloseKeyAndFlush();
  }
  FileTypeList list;
};

TEST_F(FileTypesTest, TableOrderKeysAndFirstRunDefaults)
{
  ASSERT_EQ(LoadFileTypes(&list), 0);
  // Record 0 carries the V9_COLOR_ prefix and the others V9_SYNTAX_. The CSS test below shows the
  // prefix follows the record's flags.
  ASSERT_EQ(list.getCount(), 18u);
  EXPECT_EQ(list.getPointer(0)->registryKeyName(), u"V9_COLOR_default");
  EXPECT_EQ(list.getPointer(1)->registryKeyName(), u"V9_SYNTAX_HTML");
  EXPECT_EQ(list.getPointer(17)->id.view(), u"XML");
  EXPECT_EQ(list.getPointer(0)->parserFlags, 0x7FFF000Bu);
  EXPECT_EQ(list.getPointer(1)->delimiters.view(), u"{}+-*()=,;><$[]^|'\"");
  EXPECT_EQ(list.getPointer(1)->schemePath.view(),
            QString(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/HTML.xml").toStdU16String());
  // The first run wrote the defaults back, except the scheme path.
  EXPECT_EQ(stored(u"V9_SYNTAX_CSS", u"FileExtensions"), u"css");
  EXPECT_EQ(stored(u"V9_SYNTAX_HTML", u"Description"), u"HTML");
  // The scheme path is read back empty, so a stored table never fixes a path for the first run.
  EXPECT_EQ(stored(u"V9_SYNTAX_HTML", u"SchemeFileV120"), u"");
}

TEST_F(FileTypesTest, LookupsAndStoredOverrides)
{
  // Stored before loading, so the HTML record reads "htm,html" instead of its default list.
  store(u"V9_SYNTAX_HTML", u"FileExtensions", u"htm,html");
  ASSERT_EQ(LoadFileTypes(&list), 0);
  parserclass *html = FindFileType(&list, 1, 0, u"html");
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->extensions.view(), u"htm,html");
  // With kind 2 the number picks a position: 16 gives the Python record.
  EXPECT_EQ(FindFileType(&list, 2, 16, nullptr)->extensions.view(), u"py,pw,pyw"); // Python takes py
  // Kind 1 with no text finds nothing, and kind 3 with an id finds nothing either.
  EXPECT_EQ(FindFileType(&list, 1, 0, nullptr), nullptr);
  EXPECT_EQ(FindFileType(&list, 3, 1, u"HTML"), nullptr);
  EXPECT_EQ(std::u16string(GetFileTypeText(html, 1, -1)), u"htm,html");
  // Kind 1 returns the extensions for -1 but null for 22.
  EXPECT_EQ(GetFileTypeText(html, 1, 22), nullptr);
  EXPECT_EQ(std::u16string(GetFileTypeText(html, 2, 0)), u"HTML");
  EXPECT_EQ(std::u16string(GetFileTypeText(html, 3, 0)), u"On");
  // For "text file" with kind 1 the number -5 is passed along and the id TEXTFILE is still found.
  EXPECT_EQ(std::u16string(FindFileTypeId(&list, 1, u"text file", -5)), u"TEXTFILE");
  EXPECT_EQ(std::u16string(FindFileTypeId(&list, 1, nullptr, 2)), u"JavaScript");
  EXPECT_EQ(FindFileTypeId(&list, 2, u"HTML", 0), nullptr);
  // No record claims php files now that HTML gave them up.
  for (unsigned i = 0; i < list.getCount(); ++i)
    EXPECT_EQ(list.getPointer(i)->extensions.view().find(u"php"), std::u16string_view::npos);
}

// Module scripts are JavaScript on a first run; a table the user stored keeps its own list.
TEST_F(FileTypesTest, ModuleScriptExtensionsAreJavaScriptUnlessTheUserStoredOtherwise)
{
  ASSERT_EQ(LoadFileTypes(&list), 0);
  EXPECT_EQ(FindFileType(&list, 2, 13, nullptr)->extensions.view(), u"js,mjs,cjs");
  EXPECT_EQ(stored(u"V9_SYNTAX_JavaScript", u"FileExtensions"), u"js,mjs,cjs");

  // A second list is used because the first already holds the records of the earlier load.
  FileTypeList again;
  again.setOwnsItems(true);
  store(u"V9_SYNTAX_JavaScript", u"FileExtensions", u"js");
  ASSERT_EQ(LoadFileTypes(&again), 0);
  EXPECT_EQ(FindFileType(&again, 2, 13, nullptr)->extensions.view(), u"js");
}

TEST_F(FileTypesTest, ColourBitChangesTheKeyAtTheNextSaveNotTheNextLoad)
{
  ZRRegistryExW &s = *prg->settingsStore;
  ASSERT_TRUE(s.OpenKey(std::u16string(kFileTypesKey) + u"\\V9_SYNTAX_CSS", true));
  // The CSS key gets the same flags value that record 0 carries. The load still reads it from the
  // V9_SYNTAX_ key.
  s.WriteInteger(u"ParserFlags", 0x7FFF000B);
  s.CloseKeyAndFlush();
  ASSERT_EQ(LoadFileTypes(&list), 0);
  parserclass *css = FindFileType(&list, 1, 0, u"CSS");
  // The key name already follows the new flags after the load. The next save writes the V9_COLOR_
  // key and leaves the old key's Description at "CSS".
  EXPECT_EQ(css->registryKeyName(), u"V9_COLOR_CSS");
  css->description = StrStoreW(u"Style sheets");
  ASSERT_EQ(WriteFileTypesToRegistry(&list, kFileTypesKey), 0);
  EXPECT_EQ(stored(u"V9_COLOR_CSS", u"Description"), u"Style sheets");
  EXPECT_EQ(stored(u"V9_SYNTAX_CSS", u"Description"), u"CSS");
}

TEST_F(FileTypesTest, ShippedSchemesLoadAndAMissingOneIsReportedWithoutStoppingTheRest)
{
  ASSERT_EQ(LoadFileTypes(&list), 0);
  vlm::EditDocument master;
  EXPECT_EQ(LoadParserScheme(&master, FindFileType(&list, 1, 0, u"TEXTFILE")), 1);
  EXPECT_EQ(LoadParserScheme(nullptr, list.getPointer(0)), -1);
  // 1 colour scheme plus 16 syntax schemes make 17, the same count of file types the
  // missing-folder test reports.
  EXPECT_EQ(LoadParserSchemes(&list, &master), 0);
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(master.schemes()->colorSchemeCount(), 1);
  EXPECT_EQ(master.schemes()->syntaxSchemeCount(), 16);
  EXPECT_EQ(master.schemes()->syntaxScheme(u"HTML")->lexer(), "hypertext");
  // A missing CSS scheme: one report naming its path, and the schemes after it still load.
  vlm::EditDocument fresh;
  parserclass *css = FindFileType(&list, 1, 0, u"CSS");
  css->schemePath = StrStoreW(u"/nowhere/CSS.xml");
  // Queues the answer for the error box that the missing file raises.
  dialogs().answer(1);
  // The result is -2 once any scheme fails, yet the load goes on, so XML after CSS still gets its
  // lexer.
  EXPECT_EQ(LoadParserSchemes(&list, &fresh), -2);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().content, u"Could not load the editor parser syntax scheme (filename: \"/nowhere/CSS.xml\").");
  EXPECT_EQ(dialogs().last().title, u"Velmora: Could Not Load Scheme");
  EXPECT_EQ(dialogs().last().instruction, u"Can't load syntax scheme.");
  EXPECT_EQ(fresh.schemes()->syntaxScheme(u"XML")->lexer(), "xml");
}

// A stored scheme file that is gone (the folder moved or the copy that stored it was deleted)
// gives way to the scheme of this install; a stored file that is there is kept.
TEST_F(FileTypesTest, AStoredSchemeFileThatIsGoneFallsBackToThisInstall)
{
  const QString own = QString(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/CSS.xml");
  // Two stored paths: one to a folder that does not exist, and one to an existing file that is not
  // the XML record's own scheme.
  store(u"V9_SYNTAX_HTML", u"SchemeFileV120", u"/moved/away/ParserSchemes/syntax/HTML.xml");
  store(u"V9_SYNTAX_XML", u"SchemeFileV120", own.toStdU16String());
  ASSERT_EQ(LoadFileTypes(&list), 0);
  EXPECT_EQ(FindFileType(&list, 1, 0, u"HTML")->schemePath.view(),
            QString(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/HTML.xml").toStdU16String());
  // Only existence is checked, so the CSS scheme file stays on the XML record.
  EXPECT_EQ(FindFileType(&list, 1, 0, u"XML")->schemePath.view(), own.toStdU16String()) << "another existing file stays";
  // The next save stores the repaired path.
  ASSERT_EQ(WriteFileTypesToRegistry(&list, kFileTypesKey), 0);
  EXPECT_EQ(stored(u"V9_SYNTAX_HTML", u"SchemeFileV120"),
            QString(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/HTML.xml").toStdU16String());
  vlm::EditDocument master;
  // After the repair every scheme loads, and no box is shown.
  EXPECT_EQ(LoadParserSchemes(&list, &master), 0);
  EXPECT_TRUE(dialogs().shown().empty());
}

// An install folder without its schemes: one box naming every file, not one per file type.
TEST_F(FileTypesTest, SchemesThatCannotBeLoadedAreReportedInOneBox)
{
  // LoadFileTypes still returns 0 here; the missing files only show up when the schemes load.
  prg->installFolder = StrStoreW(u"/nowhere/velmora");
  ASSERT_EQ(LoadFileTypes(&list), 0);
  vlm::EditDocument master;
  dialogs().answer(1);
  EXPECT_EQ(LoadParserSchemes(&list, &master), -2);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  const TaskDialogSpec &box = dialogs().last();
  EXPECT_EQ(box.title, u"Velmora: Could Not Load Schemes");
  EXPECT_EQ(box.instruction, u"Can't load schemes.");
  // rfind with a start of 0 tests that the content begins with this line.
  EXPECT_EQ(box.content.rfind(u"Could not load the editor parser schemes of 17 file types. The files:\n\n", 0), 0u);
  EXPECT_NE(box.content.find(u"\"/nowhere/velmora/ParserSchemes/color/default.xml\""), std::u16string::npos);
  EXPECT_NE(box.content.find(u"\"/nowhere/velmora/ParserSchemes/syntax/xml.xml\""), std::u16string::npos);
}

} // namespace
