// The shipped HTML and CSS inserter files name only what the engine knows: every element an
// HTML item starts and every property a CSS item declares.
#include "engineclient.h"

#include "foundation/xml/zrnodeclassw.h"

#include <cstring>
#include <cwctype>
#include <map>
#include <string>

namespace {

using enginetest::EngineTest;
namespace api = vlm::engineapi;

// Every "tag" element's attribute values (references decoded), in file order.
std::vector<std::map<std::u16string, std::u16string>> tagsOf(const char* file)
{
  std::vector<std::map<std::u16string, std::u16string>> tags;
  ZRNodeClassW top;
  // Joining u"" with VLM_SOURCE_DIR makes the whole prefix one UTF-16 literal. The file name is
  // widened byte by byte, so each char becomes one code unit.
  const std::u16string path = u"" VLM_SOURCE_DIR "/data/" + std::u16string(file, file + strlen(file));
  // EXPECT rather than ASSERT lets a failed load continue. A missing root then skips the loop and
  // returns no tags, and the callers' count floors catch that.
  EXPECT_GE(top.loadNodeTreeFromFile(path.c_str(), ZRN_FROM_START | ZRN_AS_CHILDREN), 0);
  const ZRNodeClassW* root = top.findChild(u"vlmtaginserterconfiguration");
  EXPECT_NE(root, nullptr) << file;
  for (int i = 0; root && i < root->childCount(); ++i) {
    const ZRNodeClassW* tag = root->childAt(i);
    if (!tag->isElement || tag->elementName()->view() != u"tag")
      continue;
    std::map<std::u16string, std::u16string> values;
    // Collection starts at attribute index 1, so attribute 0 never goes into the map.
    for (int a = 1; a < tag->attributeCount(); ++a) {
      const ZRNodeAttributeStoreW* attribute = tag->attributeAt(a);
      // The text comes from value when it is set and from valueEx otherwise. An attribute with
      // neither is left out.
      const StrStoreW* raw = attribute->value ? attribute->value : attribute->valueEx;
      if (!raw)
        continue;
      StrStoreW value(*raw);
      value.decodeCharacterReferences(0);
      values[attribute->name.toU16String()] = value.toU16String();
    }
    tags.push_back(values);
  }
  return tags;
}

TEST_F(EngineTest, ShippedHtmlInserterStartsOnlyKnownElements)
{
  int checked = 0;
  for (auto& tag : tagsOf("taginsertercfg.txt")) {
    // operator[] inserts an empty string for a tag without inserttext, and the length check below
    // then skips it.
    const std::u16string& text = tag[u"inserttext"];
    if (text.size() < 2 || text[0] != u'<' || !iswalpha(text[1]))
      continue;
    // The name runs from after '<' to the first space, tab, CR, '>' or '/'. For "<br/>" the '/' is
    // at 3, so substr(1, 2) gives "br".
    const std::u16string name = text.substr(1, text.find_first_of(u" \t\r>/") - 1);
    EXPECT_EQ(e.VLMGetInteger4EZW(-1, api::kLookupElement, name.c_str()), 1) << enginetest::utf8(name);
    ++checked;
  }
  // The floor stops the test from passing when the file yields few or no start tags.
  EXPECT_GT(checked, 50);
}

TEST_F(EngineTest, ShippedCssInserterDeclaresOnlyKnownProperties)
{
  int checked = 0;
  for (auto& tag : tagsOf("cssinsertercfg.txt")) {
    const std::u16string& text = tag[u"inserttext"];
    // Only plain declarations are checked: text holding ": " that neither starts with '@' nor
    // contains '{'. text[0] is read only after ": " was found, so the text is never empty there.
    const size_t colon = text.find(u": ");
    if (colon == std::u16string::npos || text[0] == u'@' || text.find(u'{') != std::u16string::npos)
      continue;
    // For "color: red;" the colon is at 5, and substr(0, 5) gives "color".
    const std::u16string property = text.substr(0, colon);
    EXPECT_EQ(e.VLMGetInteger4EZW(-1, api::kLookupCssProperty, property.c_str()), 1) << enginetest::utf8(property);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

} // namespace
