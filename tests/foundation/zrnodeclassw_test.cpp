// The XML-subset reader: result and error codes on malformed input, text nodes, a realistic file.
#include "filestore_support.h"
#include "foundation/xml/zrnodeclassw.h"

#include <string>

namespace {

// Reads text (lines split as a file's are) with flags | ZRN_FROM_START.
int readInto(ZRNodeClassW &root, const char16_t *text, unsigned flags)
{
  FileStoreW file;
  auto *s = new StrStoreExW();
  s->setString(text);
  file.addText(s, 0);
  return root.loadNodeTree(file, flags | ZRN_FROM_START);
}

std::u16string errorsOf(const ZRNodeClassW &node)
{
  // errors is null when nothing was reported, so an empty text stands for no message.
  if (!node.errors) return u"";
  StrStoreW text;
  node.errors->getErrorText(text);
  return text.toU16String();
}

std::u16string attributeValue(const ZRNodeClassW &node, const char16_t *attributeName)
{
  // Slot 0 is skipped, and AddChildAndAttributes shows that added attributes start at index 1.
  // valueEx is preferred over value, and the marker texts keep a missing attribute, or one with
  // neither value, apart from an empty value.
  for (int i = 1; i < node.attributeCount(); ++i) {
    const ZRNodeAttributeStoreW *a = node.attributeAt(i);
    if (a->name.view() == std::u16string_view(attributeName))
      return a->valueEx ? a->valueEx->toU16String() : a->value ? a->value->toU16String() : u"(none)";
  }
  return u"(missing)";
}

TEST(ZRNodeClassW, ResultAndErrorCodes)
{
  struct Case { const char *name; const char16_t *text; unsigned flags; int code; int errorCode; std::u16string error; };
  // Result and error code are checked separately because one does not follow from the other: a
  // slash without '>' still returns 0 with an error recorded, and a stray end tag under flags 2
  // returns 1. Only cases with a full message compare its text.
  const Case cases[] = {
    {"only a declaration", u"<?xml version=\"1.0\"?>", 2, 2, 0, u""},
    {"declaration without ?> on its line", u"<?xml version=\"1.0\"\n?><a/>", 0, -4, 0, u""},
    {"empty element with blanks", u"<a x=\"1\" / >", 0, 0, 0, u""},
    {"slash without >", u"<a / x>", 0, 0, 2004120703,
     u"2004120703: ZRNodeClassW::loadNodeTree(): missing '>' after '/' near/on line 1"},
    {"misplaced end tag", u"<a>\n<b></c></a>", 0, -2, 2002071604, u""},
    {"element open at the end", u"<a>\n<b/>\n", 0, -6, 2004120704,
     u"2004120704: ZRNodeClassW::loadNodeTree(): ran into end of file before end tag for \"a\"."},
    {"attribute without =", u"<a\n  x \"1\">", 0, -7, 2004120705,
     u"2004120705: ZRNodeClassW::loadNodeTree(): missing '=' for attribute \"x\" for tag \"a\" near/on line 2"},
    {"comment not closed", u"<!-- x\n y", 0, -8, 2004120900,
     u"2004120900: ZRNodeClassW::loadNodeTree(): missing '-->' after '<!--'"},
    {"CDATA not closed", u"<![CDATA[ x", 0, -9, 2004120901,
     u"2004120901: ZRNodeClassW::loadNodeTree(): missing ']]>' after '<![CDATA['"},
    {"end tag without >", u"<a></a", 0, -3, 2002071603,
     u"2002071603: ZRNodeClassW::loadNodeTree(): '>' for end tag not found where expected"},
    {"stray end tag at the top", u"</a>", 2, 1, 2004120702, u"2004120702: loadNodeTreeAsChildren(): error loading child"},
    {"start tag cut by the end of the file", u"<a x=\"1\"", 0, -6, 2004120704, u""},
    {"end of file", u"", 0, 2, 0, u""},
  };
  for (const auto &c : cases) {
    ZRNodeClassW root;
    EXPECT_EQ(readInto(root, c.text, c.flags), c.code) << c.name;
    // A missing error object counts as code 0.
    EXPECT_EQ(root.errors ? root.errors->getCode() : 0, c.errorCode) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(errorsOf(root), c.error) << c.name;
    }
  }
}

TEST(ZRNodeClassW, MisplacedEndTagIsReportedByTheElement)
{
  ZRNodeClassW b;
  FileStoreW file;
  auto *s = new StrStoreExW();
  s->setString(u"<b>\n</c>");
  file.addText(s, 0);
  // Read on its own, the element that meets the wrong end tag returns -3 and names both tags. The
  // misplaced case above, read under a parent, ends in -2 instead.
  EXPECT_EQ(b.loadNodeTree(file, ZRN_FROM_START), -3);
  EXPECT_EQ(errorsOf(b), u"2002071602: ZRNodeClassW::loadNodeTree(): found misplaced end tag for \"c\" "
                         u"near/on line 2 - end tag for \"b\" should come first");
}

TEST(ZRNodeClassW, ChildErrorsTravelUpAndTheTreeStays)
{
  ZRNodeClassW root;
  // d lacks '=' for x and fails, and b fails with it but keeps c, so b stays under the root. The
  // root reports 2002071604, while its text still holds d's 2004120705.
  EXPECT_EQ(readInto(root, u"<a><b><c/><d x></d></b></a>", 0), -2);
  ASSERT_EQ(root.childCount(), 1) << "b keeps its child c, so it stays in the tree";
  const ZRNodeClassW *b = root.childAt(0);
  EXPECT_EQ(b->elementName()->toU16String(), u"b");
  EXPECT_EQ(b->childCount(), 1);
  const std::u16string text = errorsOf(root);
  EXPECT_NE(text.find(u"2004120705"), std::u16string::npos) << "the innermost error reaches the top";
  EXPECT_EQ(root.errors->getCode(), 2002071604);

  // A slip of a child that still read (code 0) is reported upwards but fails no ancestor: the
  // whole top element stays.
  ZRNodeClassW quiet;
  // The "/ x" slip in b returns 0 with an error recorded, so a is kept, and so is c after it.
  EXPECT_EQ(readInto(quiet, u"<top><a><b / x></a><c/></top>", 0), 0);
  EXPECT_NE(errorsOf(quiet).find(u"2004120703"), std::u16string::npos);
  ASSERT_EQ(quiet.childCount(), 2);
  EXPECT_EQ(quiet.childAt(1)->elementName()->toU16String(), u"c");
}

TEST(ZRNodeClassW, TextNodes)
{
  ZRNodeClassW root;
  ASSERT_EQ(readInto(root, u"<?xml version=\"1.0\"?>\n\n  \n", 2), 2);
  ASSERT_EQ(root.childCount(), 1) << "blank lines after the declaration are one text";
  EXPECT_EQ(root.childAt(0)->kind, 2);

  ZRNodeClassW a;
  ASSERT_EQ(readInto(a, u"<a> <b/>\n  <c>x &amp; y</c><!-- c1 --><!-- two\nlines --><d v=\"&amp;\"/></a>", 0), 0);
  // The seven children are the blank before b, b, the line break and indent, c, the one-line
  // comment, the two-line comment and d. Kind 1 marks text on one line and kind 2 text over a line
  // break.
  ASSERT_EQ(a.childCount(), 7);
  EXPECT_EQ(a.childAt(0)->kind, 1) << "white space between elements on one line";
  EXPECT_EQ(a.childAt(2)->kind, 2) << "white space over a line break";
  const ZRNodeClassW *c = a.childAt(3);
  ASSERT_EQ(c->childCount(), 1);
  // The reference in element text is decoded, unlike the one in d's attribute below.
  EXPECT_EQ(c->childAt(0)->text->toU16String(), u"x & y");
  EXPECT_EQ(a.childAt(4)->kind, 1);
  EXPECT_EQ(a.childAt(4)->nodeFlags, 0x2u);
  EXPECT_EQ(a.childAt(4)->text->toU16String(), u" c1 ");
  EXPECT_EQ(a.childAt(5)->kind, 2);
  EXPECT_EQ(a.childAt(5)->multiLineText->lineCount(), 2);
  EXPECT_EQ(attributeValue(*a.childAt(6), u"v"), u"&amp;") << "attribute values are not decoded";

  ZRNodeClassW dropped;
  // With ZRN_DISCARD_TEXT only b and c remain, and c loses its text child.
  ASSERT_EQ(readInto(dropped, u"<a> <b/>\n  <c>x</c></a>", ZRN_DISCARD_TEXT), 0);
  EXPECT_EQ(dropped.childCount(), 2);
  EXPECT_EQ(dropped.childAt(1)->childCount(), 0);
}

TEST(ZRNodeClassW, QuotedValueOverTwoLines)
{
  ZRNodeClassW root;
  // The line break inside the quoted value becomes one space, and the unquoted n=5 is accepted.
  // The element's name entry is expected to have no value.
  ASSERT_EQ(readInto(root, u"<a title=\"one\ntwo\" n=5/>", 0), 0);
  EXPECT_EQ(attributeValue(root, u"title"), u"one two");
  EXPECT_EQ(attributeValue(root, u"n"), u"5");
  EXPECT_TRUE(root.name->hasNoValue);
}

TEST(ZRNodeClassW, NestingDeeperThanTheLimitIsRefused)
{
  std::u16string deep;
  // 5000 nested start tags go past the nesting limit, so reading is refused with -2 and the
  // limit's error code.
  for (int i = 0; i < 5000; ++i) deep += u"<a>";
  ZRNodeClassW root;
  EXPECT_EQ(readInto(root, deep.c_str(), 0), -2);
  EXPECT_NE(errorsOf(root).find(u"2004120706"), std::u16string::npos);
}

TEST(ZRNodeClassW, AddChildAndAttributes)
{
  ZRNodeClassW root;
  // With 0, addChild always appends a new child; with 1, it returns the child of that name if one
  // is present. findChild compares names case-sensitively.
  ZRNodeClassW *x = root.addChild(u"x", 0);
  EXPECT_EQ(root.addChild(u"x", 1), x);
  EXPECT_NE(root.addChild(u"x", 0), x);
  EXPECT_EQ(root.findChild(u"X"), nullptr);
  EXPECT_EQ(x->parent, &root);
  StrStoreW plain(u"v");
  EXPECT_EQ(x->addAttribute(u"p", 0, &plain, 0x2 | 0x8), 3);
  EXPECT_EQ(x->attributeAt(1)->value->toU16String(), u"v");
  EXPECT_EQ(x->addAttribute(u"q", 0, nullptr, 0), 3);
  EXPECT_TRUE(x->attributeAt(2)->hasNoValue);

  // An extended name is copied with its lists.
  StrStoreExW name;
  name.setString(u"r");
  name.makeSubStrings().addPointer(new StrStoreW(u"sub"));
  name.makeNumbers().setCount(1, 0);
  name.makeNumbers()[0] = 42;
  name.setCurrentLocation(new SpecificLocationW(1, 2, 3));
  EXPECT_EQ(x->addAttribute(&name, 1, nullptr, 0x1), 3);
  const StrStoreExW &copied = x->attributeAt(3)->name;
  EXPECT_EQ(copied.toU16String(), u"r");
  ASSERT_NE(copied.subStrings(), nullptr);
  EXPECT_EQ(copied.subStrings()->getPointer(0)->toU16String(), u"sub");
  ASSERT_NE(copied.numbers(), nullptr);
  EXPECT_EQ((*copied.numbers())[0], 42);
  ASSERT_NE(copied.currentLocation(), nullptr);
  EXPECT_NE(copied.subStrings(), name.subStrings()) << "a copy, not shared";
}

class ZRNodeFile : public TempFolderTest {};

TEST_F(ZRNodeFile, RealisticInserterFile)
{
  ZRNodeClassW root;
  // Reading as children ends with 2 at the end of the file. The errors are narrowed only to
  // explain a failure.
  ASSERT_EQ(root.loadNodeTreeFromFile(
              (std::u16string(u"" VLM_TEST_DATA_DIR) + u"/inserter.txt").c_str(), ZRN_FROM_START | ZRN_AS_CHILDREN),
            2)
    << narrow(errorsOf(root));
  const ZRNodeClassW *config = root.findChild(u"vlmtaginserterconfiguration");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(root.childAt(0)->nodeFlags, 0x2u) << "the comment before the root";
  std::vector<const ZRNodeClassW *> tags;
  // isElement leaves out the comment, text and CDATA children, so five tags remain.
  for (int i = 0; i < config->childCount(); ++i)
    if (config->childAt(i)->isElement) tags.push_back(config->childAt(i));
  ASSERT_EQ(tags.size(), 5u);
  EXPECT_EQ(attributeValue(*tags[0], u"inserttext"), u"<b>|</b>");
  EXPECT_EQ(attributeValue(*tags[0], u"caption"), u"&amp;Bold");
  // Non-ASCII bytes in the file are decoded as windows-1252, as the failure message says.
  EXPECT_EQ(attributeValue(*tags[3], u"caption"), u"Euro \x20AC") << "decoded as windows-1252";
  EXPECT_EQ(attributeValue(*tags[4], u"inserttext"), u"<a href=&quot;|&quot;></a>");
  EXPECT_EQ(attributeValue(*tags[4], u"command"), u"2");
  bool cdata = false;
  for (int i = 0; i < config->childCount(); ++i) cdata |= config->childAt(i)->nodeFlags == 0x4;
  EXPECT_TRUE(cdata);

  ZRNodeClassW missing;
  // A missing file gives -100 and an error object with its own code.
  EXPECT_EQ(missing.loadNodeTreeFromFile(path("none.txt").c_str(), 3), -100);
  EXPECT_EQ(missing.errors->getCode(), 2006040600);
}

} // namespace
