// Edit document: UTF-16 offsets, line breaks, markers, undo, modified state and files.
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace vlm {
namespace {

using test::u16;

class EditDocumentTest : public ::testing::Test {
protected:
  void SetUp() override { test::ensureApplication(); }
};

// "a😀b" on line 0, then "é" on line 1: the emoji takes two UTF-16 units.
TEST_F(EditDocumentTest, OffsetsCountUtf16UnitsAcrossSurrogatesAndLineBreaks)
{
  EditDocument doc;
  doc.setText(u"a\U0001F600b\nc\u00E9\r\nlast");
  EXPECT_EQ(doc.text(), u"a\U0001F600b\r\nc\u00E9\r\nlast"); // every break became CR LF
  EXPECT_EQ(doc.length(), 4 + 2 + 2 + 2 + 4);
  EXPECT_EQ(doc.lineCount(), 3);
  EXPECT_EQ(doc.lineStart(1), 6);
  EXPECT_EQ(doc.lineStart(2), 10);
  EXPECT_EQ(doc.lineLength(0), 4);
  EXPECT_EQ(doc.lineText(1), u"c\u00E9");
  EXPECT_EQ(doc.lineFromOffset(5), 0); // the LF of line 0's break
  EXPECT_EQ(doc.lineFromOffset(6), 1);
  EXPECT_EQ(doc.textRange(1, 3), u"\U0001F600");
  EXPECT_EQ(doc.charAt(3), u'b');
  // Position round trips at every character boundary.
  for (int off : {0, 1, 3, 4, 6, 8, 10, 14})
    EXPECT_EQ(doc.offsetFromPosition(doc.positionFromOffset(off)), off) << off;
  // Inside the surrogate pair: rounds down to the character's start.
  EXPECT_EQ(doc.offsetFromPosition(doc.positionFromOffset(2)), 1);
  // An insertion between CR and LF goes before the CR.
  doc.insertText(5, u"X");
  EXPECT_EQ(doc.lineText(0), u"a\U0001F600bX");
  EXPECT_EQ(doc.lineCount(), 3);
}

// Offsets on one long line are asked for in ascending order (a minified page's messages), then
// backwards and after edits: each answer must match the text, whatever was asked before.
TEST_F(EditDocumentTest, OffsetsOnALongLineStayExactInAnyOrderAndAfterEdits)
{
  std::u16string line;
  for (int i = 0; i < 2000; ++i)
    line += (i % 7 == 0) ? u"\U0001F600" : (i % 5 == 0 ? u"\u00E9" : u"x");
  EditDocument doc;
  doc.setText(u"first\n" + line + u"\nlast");
  const int start = doc.lineStart(1);
  ASSERT_EQ(doc.lineLength(1), static_cast<int>(line.size()));
  ASSERT_EQ(doc.length(), 5 + 2 + static_cast<int>(line.size()) + 2 + 4);

  // Offsets at character starts of the long line, in the order given.
  auto characterStarts = [&](const std::u16string &text) {
    std::vector<int> starts;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] < 0xDC00 || text[i] > 0xDFFF)
        starts.push_back(start + static_cast<int>(i));
    return starts;
  };
  std::vector<int> offsets = characterStarts(line);
  std::vector<int> order = offsets;
  order.insert(order.end(), offsets.rbegin(), offsets.rend());
  for (size_t i = 0; i < offsets.size(); i += 97)
    order.push_back(offsets[(i * 31) % offsets.size()]);
  const std::u16string whole = doc.text();
  int previous = start;
  for (int off : order) {
    const long pos = doc.positionFromOffset(off);
    ASSERT_EQ(doc.offsetFromPosition(pos), off) << off;
    const int from = std::min(previous, off), to = std::max(previous, off);
    ASSERT_EQ(doc.textRange(from, to), whole.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))) << off;
    previous = off;
  }

  // A few places far apart asked for in turn, each moving a little (the caret near the line's end,
  // a word near its start, a scan in the middle), byte positions as well as offsets: each answer
  // is the one a fresh document gives.
  EditDocument fresh;
  fresh.setText(whole);
  const size_t n = offsets.size();
  for (size_t step = 0; step < 200; ++step) {
    for (const size_t base : {n - 1 - step, step * 3, n / 2 + step, n - 1 - 2 * step, n / 2 - step}) {
      const int off = offsets[base];
      EditDocument once;
      once.setText(whole);
      const long pos = once.positionFromOffset(off);
      ASSERT_EQ(doc.positionFromOffset(off), pos) << off;
      ASSERT_EQ(doc.offsetFromPosition(pos), off) << off;
      ASSERT_EQ(doc.offsetFromPosition(fresh.positionFromOffset(offsets[n - 1 - base])), offsets[n - 1 - base]);
    }
  }

  // Read backwards unit by unit (a scan for a word's or tag's start), inside surrogate pairs too:
  // each answer is the one a walk from the line's start gives.
  for (int off = start + static_cast<int>(line.size()); off >= start; --off) {
    fresh.positionFromOffset(start);
    ASSERT_EQ(doc.positionFromOffset(off), fresh.positionFromOffset(off)) << off;
  }

  // An edit before the offset last asked for moves every later character; asking from the middle
  // of the line on shows a stale walk.
  doc.positionFromOffset(offsets[offsets.size() / 2]);
  doc.insertText(start + 10, u"\U0001F600\U0001F600");
  const std::u16string edited = doc.lineText(1);
  ASSERT_EQ(edited.size(), line.size() + 4);
  ASSERT_EQ(doc.lineLength(1), static_cast<int>(edited.size()));
  std::vector<int> after = characterStarts(edited);
  std::rotate(after.begin(), after.begin() + static_cast<long>(after.size() / 2), after.end());
  for (int off : after) {
    ASSERT_EQ(doc.offsetFromPosition(doc.positionFromOffset(off)), off) << off;
    const size_t at = static_cast<size_t>(off - start);
    const size_t width = edited[at] >= 0xD800 && edited[at] <= 0xDBFF ? 2 : 1;
    ASSERT_EQ(doc.textRange(off, off + static_cast<int>(width)), edited.substr(at, width)) << off;
  }

  // Undo changes the text without asking for any offset: the walk kept in the middle of the line
  // must not outlive it.
  doc.positionFromOffset(after.front());
  ASSERT_TRUE(doc.canUndo());
  doc.undo();
  ASSERT_EQ(doc.lineText(1), line);
  std::rotate(offsets.begin(), offsets.begin() + static_cast<long>(offsets.size() / 2), offsets.end());
  for (int off : offsets) {
    const size_t at = static_cast<size_t>(off - start);
    const size_t width = line[at] >= 0xD800 && line[at] <= 0xDBFF ? 2 : 1;
    ASSERT_EQ(doc.textRange(off, off + static_cast<int>(width)), line.substr(at, width)) << off;
  }
  EXPECT_EQ(doc.length(), static_cast<int>(doc.text().size()));
}

TEST_F(EditDocumentTest, EmptyDocumentAndLineEdges)
{
  EditDocument doc;
  EXPECT_EQ(doc.lineCount(), 0);
  EXPECT_EQ(doc.lineStart(0), 0);
  EXPECT_EQ(doc.lineStart(1), -1);
  EXPECT_EQ(doc.lineStart(-1), -1);
  doc.setLines({u"", u"b", u""});
  EXPECT_EQ(doc.text(), u"\r\nb\r\n");
  EXPECT_EQ(doc.lineCount(), 3);
  EXPECT_EQ(doc.lineLength(2), 0);
  EXPECT_EQ(doc.lineStart(3), -1);
}

// Reading all lines in one pass gives exactly what asking line by line gives.
TEST_F(EditDocumentTest, EveryLineInOnePassMatchesLineByLine)
{
  const struct {
    const char *name;
    std::u16string text;
  } cases[] = {
      {"empty", u""},
      {"breaks of each kind, empty lines, a break at the end", u"a\r\n\nb\rc\r\n"},
      {"surrogates, accents and a long line", std::u16string(u"x\U0001F600y\n\u00E9\u4E2D").append(5000, u'z')},
      {"no break at the end", u"one\ntwo"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EditDocument doc;
    doc.setText(c.text);
    doc.insertText(1, u"\U0001F601"); // an edit first, so the text is not one block
    std::vector<std::u16string> expected;
    for (int i = 0; i < doc.lineCount(); ++i)
      expected.push_back(doc.lineText(i));
    std::vector<std::u16string> read;
    doc.forEachLine([&](const std::u16string &line) { read.push_back(line); });
    EXPECT_EQ(read, expected);
  }
}

TEST_F(EditDocumentTest, NamedMarkersFollowEditsAboveThem)
{
  EditDocument doc;
  doc.setText(u"one\r\ntwo\r\nthree");
  MarkerSet &marks = doc.markerSet(0);
  marks.add(u"mark1", 5, 42);       // start of "two"
  marks.add(u"line2", 10, 3);       // start of "three"
  doc.insertText(0, u"zero\r\n");   // a line above both
  ASSERT_NE(marks.find(u"mark1"), nullptr);
  EXPECT_EQ(marks.offsetOf(*marks.find(u"mark1")), 11);
  EXPECT_EQ(marks.lineOf(*marks.find(u"line2")), 3);
  EXPECT_EQ(marks.find(u"mark1")->data, 42);
  doc.deleteText(0, 11); // "zero\r\none\r\n" gone: markers move up with their text
  EXPECT_EQ(marks.offsetOf(*marks.find(u"mark1")), 0);
  EXPECT_EQ(marks.lineOf(*marks.find(u"line2")), 1);
  // Deleting a range that holds a marker leaves it at the range's start.
  doc.deleteText(0, 5); // "two\r\n": both markers now at the start of "three"
  EXPECT_EQ(marks.offsetOf(*marks.find(u"mark1")), 0);
  ASSERT_EQ(marks.onLine(0).size(), 2u);
  EXPECT_TRUE(marks.remove(u"mark1"));
  EXPECT_FALSE(marks.remove(u"mark1"));
  doc.undo();
  EXPECT_EQ(marks.lineOf(*marks.find(u"line2")), 1);
  EXPECT_EQ(doc.text(), u"two\r\nthree");
}

TEST_F(EditDocumentTest, CompoundEditIsOneUndoStep)
{
  EditDocument doc;
  doc.setText(u"abc");
  doc.clearUndo();
  {
    CompoundEdit edit(doc);
    doc.insertText(0, u"<b>");
    doc.insertText(doc.length(), u"</b>");
    doc.replaceText(3, 1, u"A");
  }
  EXPECT_EQ(doc.text(), u"<b>Abc</b>");
  doc.undo();
  EXPECT_EQ(doc.text(), u"abc");
  EXPECT_FALSE(doc.canUndo());
  doc.redo();
  EXPECT_EQ(doc.text(), u"<b>Abc</b>");
}

TEST_F(EditDocumentTest, ChangedEventCarriesModifiedStateBit)
{
  EditDocument doc;
  std::vector<unsigned> events;
  doc.onChanged = [&](EditDocument &, unsigned changes) { events.push_back(changes); };
  doc.insertText(0, u"x");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], docTextChanged | docModifiedChanged);
  doc.insertText(1, u"y");
  EXPECT_EQ(events.back(), unsigned(docTextChanged));
  doc.setModified(false);
  EXPECT_FALSE(doc.isModified());
  EXPECT_EQ(events.back(), unsigned(docModifiedChanged));
  doc.setModified(true); // forced on without an edit
  EXPECT_TRUE(doc.isModified());
  EXPECT_EQ(events.back(), unsigned(docModifiedChanged));
  doc.setModified(false);
  doc.undo(); // leaving the save point by undo
  EXPECT_TRUE(doc.isModified());
  EXPECT_TRUE(events.back() & docModifiedChanged);
}

TEST_F(EditDocumentTest, ReadOnlyRefusesNothingTheProgramDoes)
{
  EditDocument doc;
  doc.setReadOnly(true);
  doc.setText(u"text");
  EXPECT_EQ(doc.text(), u"text");
  EXPECT_TRUE(doc.isReadOnly());
}

struct FileCase {
  const char *name;
  QByteArray bytes;
  int defaultCodePage;
  int codePage;
  bool bom;
  LineBreakStyle lineBreak;
  std::u16string text;
};

class EditDocumentFileTest : public EditDocumentTest, public ::testing::WithParamInterface<FileCase> {};

// Every encoding and line-break style comes back byte-identical.
TEST_P(EditDocumentFileTest, LoadsAndSavesBackByteIdentical)
{
  const FileCase &c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
  }
  EditDocument doc;
  std::u16string error;
  ASSERT_TRUE(doc.loadFromFile(path.toStdU16String(), c.defaultCodePage, error)) << QString::fromStdU16String(error).toStdString();
  EXPECT_EQ(doc.text(), c.text);
  EXPECT_EQ(doc.codePage(), c.codePage);
  EXPECT_EQ(doc.hasBom(), c.bom);
  EXPECT_FALSE(doc.isModified());
  EXPECT_FALSE(doc.canUndo());
  doc.setLineBreak(c.lineBreak);
  const QString out = dir.filePath("out.txt");
  ASSERT_TRUE(doc.saveToFile(out.toStdU16String(), -1, doc.hasBom(), error));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EditDocumentFileTest,
    ::testing::Values(
        FileCase{"Utf8LfNoBom", QByteArray("a\xC3\xA9\nb\n"), 0, 0, false, LineBreakStyle::Lf, u"a\u00E9\r\nb\r\n"},
        FileCase{"Utf8BomCrLf", QByteArray("\xEF\xBB\xBFx\r\ny"), 1252, 65001, true, LineBreakStyle::CrLf, u"x\r\ny"},
        FileCase{"Utf16LeBomCr", QByteArray("\xFF\xFEh\0\r\0i\0", 8), 0, 1200, true, LineBreakStyle::Cr, u"h\r\ni"},
        FileCase{"Utf16BeBom", QByteArray("\xFE\xFF\0h\0\r\0\n\xD8\x3D\xDE\x00", 12), 0, 1201, true,
                 LineBreakStyle::CrLf, u"h\r\n\U0001F600"},
        FileCase{"LegacyBytesKeep1252", QByteArray("caf\xE9\x81\r\n"), 0, 1252, false, LineBreakStyle::CrLf,
                 u"caf\u00E9\u0081\r\n"},
        FileCase{"Cp1252Given", QByteArray("\x80\n"), 1252, 1252, false, LineBreakStyle::Lf, u"\u20AC\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditDocumentTest, FailedLoadAndSaveReportAndKeepData)
{
  QTemporaryDir dir;
  EditDocument doc;
  doc.setText(u"keep");
  std::u16string error;
  EXPECT_FALSE(doc.loadFromFile(dir.filePath("missing.txt").toStdU16String(), 0, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(doc.text(), u"keep");
  // A save into a folder that does not exist fails and says so.
  error.clear();
  EXPECT_FALSE(doc.saveToFile(dir.filePath("no/such/dir/x.txt").toStdU16String(), 65001, false, error));
  EXPECT_FALSE(error.empty());
  // Saving over an existing file replaces it whole.
  const QString path = dir.filePath("x.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old old old old");
  }
  ASSERT_TRUE(doc.saveToFile(path.toStdU16String(), 65001, false, error));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("keep"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
}

TEST_F(EditDocumentTest, CopyLinesIntoANewDocument)
{
  EditDocument a;
  a.setText(u"l1\r\nl2");
  EditDocument b;
  b.copyLinesFrom(a);
  EXPECT_EQ(b.text(), a.text());
  EXPECT_FALSE(b.canUndo());
  EXPECT_FALSE(b.isModified());
}

// A write cut short by the disk (here: a file-size limit) must fail and leave the old file whole.
TEST_F(EditDocumentTest, ShortWriteFailsAndKeepsTheOldFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("old.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old text");
  }
  EditDocument doc;
  doc.setText(u"a text that is longer than the sixteen bytes the limit allows");
  std::u16string error;
  bool saved = true;
  {
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &limited);
    saved = doc.saveToFile(path.toStdU16String(), 65001, false, error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
  }
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.empty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old text"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
}

} // namespace
} // namespace vlm
