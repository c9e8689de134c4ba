// VariableStore: text of each kind, the string accumulator and compound payload ownership.
#include "foundation/variablestore.h"

#include <gtest/gtest.h>

namespace {

TEST(VariableStore, TextOfEachKind)
{
  VariableStore v;
  EXPECT_EQ(v.text(), nullptr);
  EXPECT_EQ(v.getText().view(), u"");  // kind 0: empty, text created
  EXPECT_NE(v.text(), nullptr);

  v.setType(VariableStore::kInteger);
  v.setInteger(-15);
  EXPECT_EQ(v.getText().view(), u"-15");
  v.setType(VariableStore::kArray);
  EXPECT_EQ(v.getText().view(), u"");

  VariableStore s;
  s.asString().append(u"grouped ");
  s.asString().append(u"text");  // already a string: kept
  EXPECT_EQ(s.getType(), VariableStore::kString);
  EXPECT_EQ(s.asString().view(), u"grouped text");
  EXPECT_EQ(s.getText().view(), u"grouped text");  // reading never clears a string

  v.setInteger(3);
  v.setType(VariableStore::kInteger);
  EXPECT_EQ(v.asString().view(), u"");  // any other kind: emptied, now a string
  EXPECT_EQ(v.getType(), VariableStore::kString);
}

TEST(VariableStore, CompoundPayloadsAreOwned)
{
  VariableStore v;
  v.setType(VariableStore::kSetNoCase);
  VariableStore::StringSet *set = v.getStringSet();
  ASSERT_NE(set, nullptr);
  set->insert(new StrStoreW(u"beta"));
  set->insert(new StrStoreW(u"Alpha"));
  auto *duplicate = new StrStoreW(u"ALPHA");
  EXPECT_FALSE(set->insert(duplicate).second);  // equal case-insensitively: stored once
  delete duplicate;
  EXPECT_EQ((*set->begin())->view(), u"Alpha");
  v.setType(VariableStore::kNone);  // deletes both strings and the set (the leak check sees it)
  EXPECT_EQ(v.getStringSet(), nullptr);

  v.setType(VariableStore::kSetCase);
  v.getStringSet()->insert(new StrStoreW(u"b"));
  v.getStringSet()->insert(new StrStoreW(u"B"));
  EXPECT_EQ(v.getStringSet()->size(), 2u);
  EXPECT_EQ((*v.getStringSet()->begin())->view(), u"B");

  v.setType(VariableStore::kArray);
  ASSERT_NE(v.getArray(), nullptr);
  EXPECT_EQ(v.getArray()->names, nullptr);
  auto *element = new VariableStore();
  element->asString().append(u"inner");
  element->setType(VariableStore::kSetCase);
  element->getStringSet()->insert(new StrStoreW(u"nested"));
  v.getArray()->values->addPointer(element);
  EXPECT_EQ(v.getStringSet(), nullptr);
}  // the array, its element and the element's set are deleted here

} // namespace
