// The version chain of major changes: tool runs, Undo and Redo Last Major Change as sequences on
// a one-document list, each ending in the chain it must leave. Run under the sanitizers, a
// version deleted twice or left without owner fails the run.
#include "validation/documents/documenttestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>

using namespace doctest;

namespace {

// One open document whose versions are told apart by their path ("v0", "v1", ...).
class VersionWorld {
public:
  VersionWorld()
  {
    documents.setOwnsItems(true);
    documents.addPointer(make());
  }
  ~VersionWorld() { DeleteDocumentVersions(&documents); }

  fileinfoclass *current() const { return documents.getPointer(0); }

  // 'T' a tool run, 'U' Undo, 'R' Redo; a step that cannot be done adds '!' to the refusals.
  void run(const std::string &steps)
  {
    for (char step : steps) {
      if (step == 'T') {
        fileinfoclass *old = current();
        fileinfoclass *output = make();
        documents.setPointer(output, 0, false, 1);
        const std::u16string tool = u"tool " + std::u16string(1, char16_t(u'0' + ++tools_));
        output->SetPreviousVersion(old, tool.c_str());
      } else if (!StepDocumentVersion(documents, *current(), step == 'U' ? VersionStep::Undo : VersionStep::Redo)) {
        refusals += '!';
      }
    }
  }

  // The chain as "oldest<...<[current]>...>newest", descriptions in parentheses.
  std::string chain() const
  {
    std::string back, ahead;
    for (const fileinfoclass *v = current()->previousVersion; v; v = v->previousVersion)
      back = label(*v) + "<" + back;
    for (const fileinfoclass *v = current()->nextVersion; v; v = v->nextVersion)
      ahead += ">" + label(*v);
    return back + "[" + label(*current()) + "]" + ahead;
  }

  // Only the version in the list holds the list.
  bool onlyCurrentHoldsList() const
  {
    bool ok = current()->documents == &documents;
    for (const fileinfoclass *v = current()->previousVersion; v; v = v->previousVersion)
      ok = ok && v->documents == nullptr;
    for (const fileinfoclass *v = current()->nextVersion; v; v = v->nextVersion)
      ok = ok && v->documents == nullptr;
    return ok;
  }

  DocumentList documents;
  std::string refusals;

private:
  fileinfoclass *make()
  {
    auto *doc = new fileinfoclass(&documents);
    doc->path.setString((u"v" + std::u16string(1, char16_t(u'0' + made_++))).c_str());
    return doc;
  }
  static std::string label(const fileinfoclass &v)
  {
    std::string out;
    for (char16_t c : v.path.view())
      out += char(c);
    if (!v.changeDescription.isEmpty()) {
      out += "(";
      for (char16_t c : v.changeDescription.view())
        out += char(c);
      out += ")";
    }
    return out;
  }
  int made_ = 0;
  int tools_ = 0;
};

struct VersionCase {
  const char *name;
  const char *steps;
  const char *chain;
  const char *refusals;
};

const VersionCase kVersionCases[] = {
    {"NothingToUndoOrRedo", "UR", "[v0]", "!!"},
    {"ToolKeepsOldVersionWithToolName", "T", "v0(tool 1)<[v1]", ""},
    {"FourToolRunsKeepThreePrevious", "TTTT", "v1(tool 2)<v2(tool 3)<v3(tool 4)<[v4]", ""},
    {"FourthUndoAfterFourRunsIsRefused", "TTTTUUUU", "[v1]>v2(tool 2)>v3(tool 3)>v4(tool 4)", "!"},
    {"ToolUndoRedo", "TUR", "v0(tool 1)<[v1]", ""},
    {"UndoCarriesNameToNext", "TU", "[v0]>v1(tool 1)", ""},
    {"ToolAfterUndoStartsAgain", "TUT", "v0(tool 2)<[v2]", ""},
    {"ThreeUndosThreeRedos", "TTTUUURRR", "v0(tool 1)<v1(tool 2)<v2(tool 3)<[v3]", ""},
    {"RedoAfterToolIsRefused", "TUTR", "v0(tool 2)<[v2]", "!"},
};

class VersionSequences : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionSequences, LeaveTheChainAndListConsistent)
{
  TestServices services;
  VersionWorld world;
  world.run(GetParam().steps);
  EXPECT_EQ(world.chain(), GetParam().chain);
  EXPECT_EQ(world.refusals, GetParam().refusals);
  EXPECT_TRUE(world.onlyCurrentHoldsList());
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionSequences, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase> &info) { return info.param.name; });

// A tool run after an Undo leaves the undone output as a redo branch of the older version; when
// the chain is cut behind that version, the branch is deleted, not dropped.
TEST(Versions, CutDeletesRedoBranchOfThirdVersion)
{
  TestServices services;
  VersionWorld world;
  world.run("TUT");
  ASSERT_NE(world.current()->previousVersion, nullptr);
  fileinfoclass *branch = world.current()->previousVersion->nextVersion; // v1 kept behind v0
  ASSERT_NE(branch, nullptr);
  const QPointer<vlm::EditDocument> branchText(branch->editDocument);
  world.run("TT");
  EXPECT_EQ(world.chain(), "v0(tool 2)<v2(tool 3)<v3(tool 4)<[v4]");
  EXPECT_EQ(world.current()->previousVersion->previousVersion->previousVersion->nextVersion, nullptr);
  EXPECT_TRUE(branchText.isNull());
}

TEST(Versions, RefusedStepChangesNothing)
{
  TestServices services;
  VersionWorld world;
  world.run("TT");
  fileinfoclass outside(nullptr); // not in the list
  auto *older = new fileinfoclass(nullptr);
  outside.previousVersion = older;
  EXPECT_EQ(StepDocumentVersion(world.documents, outside, VersionStep::Undo), nullptr);
  EXPECT_EQ(outside.previousVersion, older);
  EXPECT_EQ(older->nextVersion, nullptr);
  fileinfoclass *shown = world.current();
  EXPECT_EQ(StepDocumentVersion(world.documents, *shown, VersionStep::Redo), nullptr);
  EXPECT_EQ(world.current(), shown);
  EXPECT_EQ(world.chain(), "v0(tool 1)<v1(tool 2)<[v2]");
}

// Closing a document deletes its versions with it; the leak check sees any left behind.
TEST(Versions, ClosingDeletesAllVersions)
{
  TestServices services;
  auto world = std::make_unique<VersionWorld>();
  world->run("TTUTU");
  world->documents.removePointerAt(0);
  EXPECT_EQ(world->documents.getCount(), 0u);
}

} // namespace
