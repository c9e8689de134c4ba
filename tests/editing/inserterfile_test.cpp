// Reading inserter configuration files: attributes to item fields with their defaults and
// escapes, the root and read errors, and broken files that must fail cleanly.
#include "editing/inserters/inserterfile.h"

#include "foundation/errorstorew.h"
#include "foundation/exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts stored UTF-16 text to std::string for readable failure messages. The pointer overload
// prints "(null)" for an absent value, so absent and empty can be told apart.
std::string narrow(const StrStoreW& s) { return QString::fromUtf16(s.getBuffer(), s.getLength()).toStdString(); }
std::string narrow(const StrStoreW* s) { return s ? narrow(*s) : "(null)"; }

class InserterFile : public testing::Test {
protected:
  // Loads a file of these bytes; the result code.
  int load(const QByteArray& bytes, ErrorStoreW* errors = nullptr)
  {
    // Each load overwrites the same file in the temporary folder. items belongs to the fixture, so
    // the next load reads into it again.
    const QString file = dir.path() + "/cfg.txt";
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    // QString::utf16 returns ushort data, which is reinterpreted as char16_t for the loader.
    return LoadInserterConfigFile(items, reinterpret_cast<const char16_t*>(file.utf16()), errors);
  }
  int loadTags(const QByteArray& tags, ErrorStoreW* errors = nullptr)
  {
    return load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlmtaginserterconfiguration>\n" + tags +
                  "\n</vlmtaginserterconfiguration>\n",
                errors);
  }
  const ticlass& item(unsigned i) const { return *items->getPointer(i); }

  QTemporaryDir dir;
  InserterItemsPtr items;
};

TEST_F(InserterFile, ItemFieldsFromAttributes)
{
  struct Case {
    const char* name;
    const char* tag;
    const char* menu;
    const char16_t* caption;
    const char16_t* hint;
    const char16_t* text;
    int flags;
    int image;
    const char* shift;
  };
  // By default the caption comes from the insert text, and the hint comes from the caption with
  // the '|' removed ("<p>|</p>" gives "<p></p>"). "\t" becomes a tab, which the caption drops. A
  // trailing or unknown escape stays as written, while "\\", "\r" and "\b" decode. flags 16
  // becomes 18. Numbers skip blanks and a sign and stop at the first non-digit ("  +3z9" gives 3).
  // command 2 without an image gets image 3. flags 4 makes a separator with caption "-" and no
  // hint.
  const Case cases[] = {
    {"only the text: caption, hint and menu by default", R"(<tag inserttext="<p>|</p>"/>)", "[no menu]",
     u"<p>|</p>", u"<p></p>", u"<p>|</p>", 0, 0, "(null)"},
    {"backslash t is the tab command; the caption drops it", R"(<tag inserttext="a\tb"/>)", "[no menu]", u"ab",
     u"ab", u"a\tb", 0, 0, "(null)"},
    {"a final backslash stays", R"(<tag inserttext="a\"/>)", "[no menu]", u"a\\", u"a\\", u"a\\", 0, 0, "(null)"},
    {"an unknown escape stays as written", R"(<tag inserttext="\q\\\r\b"/>)", "[no menu]", u"\\q\\",
     u"\\q\\", u"\\q\\\r\b", 0, 0, "(null)"},
    {"flags 16 reads as 18", R"(<tag caption="x" flags="16"/>)", "[no menu]", u"x", u"x", u"", 18, 0, "(null)"},
    {"numbers: blanks and a sign, stop at a non-digit", R"(<tag caption="x" flags="  +3z9" image="-2"/>)",
     "[no menu]", u"x", u"x", u"", 3, -2, "(null)"},
    {"a duplicate attribute: the later wins", R"(<tag menu="A" menu="B" caption="x"/>)", "B", u"x", u"x", u"", 0,
     0, "(null)"},
    {"character references are decoded", R"(<tag menu="&amp;Text" caption="&lt;b&gt;" hint="a &amp; b"/>)",
     "&Text", u"<b>", u"a & b", u"", 0, 0, "(null)"},
    {"an empty Shift text clears it", R"(<tag caption="x" shiftprependtext="s" shiftprependtext=""/>)",
     "[no menu]", u"x", u"x", u"", 0, 0, "(null)"},
    {"a Shift text", R"(<tag caption="x" shiftprependtext="&lt;tr&gt;"/>)", "[no menu]", u"x", u"x", u"", 0, 0,
     "<tr>"},
    {"command 2 without image shows Reload", R"(<tag caption="r" command="2"/>)", "[no menu]", u"r", u"r", u"", 0,
     3, "(null)"},
    {"command 2 keeps a given image", R"(<tag caption="r" command="2" image="41"/>)", "[no menu]", u"r", u"r",
     u"", 0, 41, "(null)"},
    {"a separator: caption -, no hint", R"(<tag menu="M" caption="c" inserttext="t" flags="4"/>)", "M", u"-", u"",
     u"t", 4, 0, "(null)"},
    {"unknown attributes are ignored; names are case-sensitive",
     R"(<tag Caption="no" bogus="1" caption="yes"/>)", "[no menu]", u"yes", u"yes", u"", 0, 0, "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case loads anew. Exactly one item per load shows that the earlier load's items are
    // replaced.
    ASSERT_EQ(loadTags(c.tag), 0);
    ASSERT_EQ(items->getCount(), 1u);
    const ticlass& t = item(0);
    EXPECT_EQ(narrow(t.menu), c.menu);
    EXPECT_EQ(t.caption.toU16String(), c.caption);
    EXPECT_EQ(t.hint.toU16String(), c.hint);
    EXPECT_EQ(t.inserttext.toU16String(), c.text);
    EXPECT_EQ(t.flags, c.flags);
    EXPECT_EQ(t.image, c.image);
    EXPECT_EQ(narrow(t.shiftprependtext.get()), c.shift);
  }
}

TEST_F(InserterFile, PerLineTextsSubmenuAndCommandInFileOrder)
{
  ASSERT_EQ(loadTags(R"(<tag menu="L" submenu="A->B" caption="items" inserttext="|" prependeachline="\t&lt;li&gt;"
                        appendeachline="&lt;/li&gt;" command="1"/>
                        text between <other caption="ignored"/><!-- <tag caption="commented"/> -->
                        <tag caption="second"/>)"),
            0);
  ASSERT_EQ(items->getCount(), 2u);
  // extra holds the per-line texts and exists only when such texts are given. The second item has
  // none.
  ASSERT_TRUE(item(0).extra);
  EXPECT_EQ(item(0).extra->prependeachline.toU16String(), u"\t<li>");
  EXPECT_EQ(item(0).extra->appendeachline.toU16String(), u"</li>");
  EXPECT_TRUE(item(0).hasPerLineTexts());
  EXPECT_EQ(item(0).GetSubmenuStrStore().toU16String(), u"A->B");
  EXPECT_EQ(item(0).command, 1);
  EXPECT_EQ(item(1).caption.toU16String(), u"second");
  EXPECT_FALSE(item(1).extra);
  // Asking an item without a submenu for its submenu text throws rather than returning empty text.
  EXPECT_THROW(item(1).GetSubmenuStrStore(), Exception);
}

TEST_F(InserterFile, NoRootNoTagsAndUnreadableFiles)
{
  ErrorStoreW errors;
  // -3 means the file was read but has no root of that exact name. The error text carries a
  // numeric code and the name it looked for.
  EXPECT_EQ(load("<?xml version=\"1.0\"?>\n<config><tag caption=\"x\"/></config>\n", &errors), -3);
  StrStoreW text;
  EXPECT_EQ(narrow(errors.getErrorText(text)), "2004120701: can't find \"vlmtaginserterconfiguration\" tag");
  EXPECT_EQ(load("<VLMTagInserterConfiguration/>", &errors), -3) << "the root's name is case-sensitive";

  // A capitalised "Tag" is not a tag child and plain text is ignored. So the load succeeds but the
  // items come out empty.
  ASSERT_EQ(loadTags("<Tag caption=\"x\"/> plain text"), 0);
  EXPECT_EQ(items->getCount(), 0u) << "no tag children: an empty toolbar";

  ASSERT_EQ(loadTags("<tag caption=\"kept\"/>"), 0);
  // -2 means the file cannot be read. The previous load's items stay, and the reader's error goes
  // into errors.
  EXPECT_EQ(LoadInserterConfigFile(items, (dir.path() + "/none.txt").toStdU16String().c_str(), &errors), -2);
  EXPECT_TRUE(errors.hasError()) << "the reader's error is copied";
  ASSERT_EQ(items->getCount(), 1u) << "a file that cannot be read leaves the items";
}

TEST_F(InserterFile, BrokenFilesFailWithTheReadersErrorAndNeverCrash)
{
  QByteArray deep = "<vlmtaginserterconfiguration>";
  // Adds 500 nested elements inside the root.
  for (int i = 0; i < 500; ++i)
    deep += "<a>";
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
    {"cut off inside a tag", "<vlmtaginserterconfiguration><tag caption=\"x"},
    {"an unclosed quote", "<vlmtaginserterconfiguration><tag caption=\"x/>\n<tag caption=\"y\"/>\n"},
    {"deep nesting", deep},
    {"binary bytes", QByteArray("<vlmtaginserterconfiguration>\0\1\2\xff<tag\0=", 40)},
    {"invalid UTF-8", "<vlmtaginserterconfiguration><tag caption=\"\xc3\x28\xa0\xa1\"/></vlmtaginserter"},
    {"an unclosed comment", "<vlmtaginserterconfiguration><!-- <tag caption=\"x\"/>"},
  };
  // Each broken file must return -2 (a reader failure, with an error stored) or -3 (no usable
  // root), and nothing else.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorStoreW errors;
    const int result = load(c.bytes, &errors);
    EXPECT_TRUE(result == -2 || result == -3) << result;
    if (result == -2) {
      EXPECT_TRUE(errors.hasError());
    }
  }
}

// A path nested deeper than the cap still loads; the reader names the line of each such tag (the
// first few), as other damage in the file is named.
TEST_F(InserterFile, SubmenuPathsDeeperThanTheCapLoadAndNameTheirLines)
{
  // Builds "0->1->…" from the separator given, so path(3) is "0->1->2". Passing "-->>" gives the
  // wide form.
  const auto path = [](int levels, const char* separator = "->") {
    QByteArray p;
    for (int i = 0; i < levels; ++i)
      p += (i ? separator : "") + QByteArray::number(i);
    return p;
  };
  const auto tag = [](const QByteArray& submenu, const char* flags = "0") {
    return "<tag menu=\"M\" submenu=\"" + submenu + "\" flags=\"" + flags + "\" caption=\"x\"/>\n";
  };
  const struct {
    const char* name;
    QByteArray tags; // the first tag is on line 3
    const char* notice; // null: none
  } cases[] = {
    {"at the cap", tag(path(32)), nullptr},
    {"empty parts do not count", tag("->->" + path(32) + "->->->"), nullptr},
    {"one level more", tag(path(33)), "the submenu path on line 3 nests deeper than 32 levels"},
    {"the wide separator counts with flag 128", tag(path(33, "-->>"), "128"),
     "the submenu path on line 3 nests deeper than 32 levels"},
    {"with flag 128 a plain separator does not split", tag(path(40), "128"), nullptr},
    {"fifty thousand levels", "\n\n" + tag(path(50000)), "the submenu path on line 5 nests"},
    {"many tags: the first five lines", tag(path(40)).repeated(8),
     "the submenu paths on lines 3, 4, 5, 6, 7 and 3 more nest deeper than 32 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorStoreW errors;
    // A deep path is a notice, not a failure. The load still returns 0 and keeps the path text
    // unchanged.
    ASSERT_EQ(loadTags(c.tags, &errors), 0);
    ASSERT_GE(items->getCount(), 1u);
    EXPECT_TRUE(item(0).submenu) << "the path is kept as written";
    StrStoreW text;
    errors.getErrorText(text);
    if (!c.notice) {
      EXPECT_FALSE(errors.hasError()) << narrow(text);
      continue;
    }
    // The notice has its own code, apart from the read errors.
    EXPECT_EQ(errors.getCode(), kInserterDeepSubmenuNotice);
    EXPECT_NE(narrow(text).find(c.notice), std::string::npos) << narrow(text);
  }
}

} // namespace
