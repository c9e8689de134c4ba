// The document record: names, file-type decisions, numbers, changes on disk, results and the
// list-wide helpers.
#include "validation/documents/documenttestsupport.h"

#include "app/dialogs/scripteddialogs.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <gtest/gtest.h>

#include <thread>

using namespace doctest;

namespace {

// Returns a fixed address and content type. charsetCodePage returns the default it is given unless
// a code page was passed to the constructor.
class FakeWebSource : public DocumentWebSource {
public:
  FakeWebSource(std::u16string address, std::u16string contentType, int codePage = -1)
      : address_(std::move(address)), contentType_(std::move(contentType)), codePage_(codePage)
  {
  }
  std::u16string address() const override { return address_; }
  std::u16string contentType() const override { return contentType_; }
  bool hasResponse() const override { return true; }
  int charsetCodePage(int defaultCodePage) const override { return codePage_ < 0 ? defaultCodePage : codePage_; }

private:
  std::u16string address_, contentType_;
  int codePage_;
};

std::u16string name(const fileinfoclass &doc, unsigned flags)
{
  // out starts as "previous", so a test can see whether GetName replaced the earlier content. For
  // example, flag 0x402 on an untitled document leaves it empty.
  StrStoreW out(u"previous");
  return doc.GetName(out, flags).toU16String();
}

std::vector<DocumentFileType> someTypes()
{
  // The last field of each record is the word separators; for example, a .css document gets "{}"
  // in WordSeparatorsFollowTheType. The -1 record carries flag 0x8, and the XML record carries
  // 0x11.
  return {{-1, 0x8, u"default", u"", u""},
          {1, 0x1, u"HTML", u"htm,html,php", u"<>"},
          {13, 0x1, u"JavaScript", u"js", u"()"},
          {11, 0x1, u"CSS", u"css", u"{}"},
          {8, 0x1, u"TEXTFILE", u"txt,htaccess", u""},
          {22, 0x11, u"XML", u"xml", u""}};
}

TEST(DocumentNames, UntitledAndLocalFile)
{
  TestServices services;
  fileinfoclass doc(nullptr);
  // Flags 1 and 2 give the short and the full name, both "[Untitled]" here. 0x10 appends "**" once
  // the text is modified, and 0x100 turns the stars off again.
  EXPECT_EQ(name(doc, 1), u"[Untitled]");
  EXPECT_EQ(name(doc, 2), u"[Untitled]");
  EXPECT_EQ(name(doc, 0x402), u"");
  EXPECT_EQ(name(doc, 0x10), u"[Untitled]");
  doc.editDocument->setText(u"typed");
  EXPECT_EQ(name(doc, 0x10), u"[Untitled]**");
  EXPECT_EQ(name(doc, 0x110), u"[Untitled]");

  doc.path.setString(u"/home/ann/site/index.html");
  doc.localFile = 1;
  EXPECT_EQ(name(doc, 1), u"index.html");
  EXPECT_EQ(name(doc, 2), u"/home/ann/site/index.html");
  EXPECT_EQ(name(doc, 10), u"/home/ann/site/index.html");
  EXPECT_EQ(name(doc, 0x200), u"/home/ann/site/index.html");
  // 0x800 gives the folder of the path without the trailing separator.
  EXPECT_EQ(name(doc, 0x800), u"/home/ann/site");
  EXPECT_EQ(name(doc, 0x10), u"index.html**");
  StrStoreW quoted;
  EXPECT_EQ(doc.GetQuotedName(quoted, 1).toU16String(), u"\"index.html\"");
  // Flag 1 wraps the short name in quotes; flag 0 gives an empty result.
  EXPECT_EQ(doc.GetQuotedName(quoted, 0).toU16String(), u"");
}

TEST(DocumentNames, WebDocuments)
{
  TestServices services;
  const struct {
    const char16_t *address;
    const char16_t *shortName;
  } cases[] = {
      {u"http://example.com/docs/page.html?x=1#top", u"page.html"},
      {u"http://example.com/", u"...http://example.com/"},
      // A last segment of 26 characters is too long: "..." and the address's last 25 characters.
      {u"http://example.com/abcdefghijklmnopqrstuvwxyz", u"...bcdefghijklmnopqrstuvwxyz"},
      {u"http://example.com/abcdefghijklmnopqrstuvwxy", u"abcdefghijklmnopqrstuvwxy"},
  };
  for (const auto &c : cases) {
    fileinfoclass doc(nullptr);
    std::unique_ptr<DocumentWebSource> source = std::make_unique<FakeWebSource>(c.address, u"text/html");
    // SetWebSource takes ownership and leaves the caller's pointer null.
    doc.SetWebSource(source, 0);
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(doc.IsFromWeb());
    EXPECT_TRUE(doc.CanReload());
    // The short name is the last path segment without query or fragment. A segment of 26 or more
    // characters becomes "..." plus the address's last 25 characters. The bare host has an empty
    // segment, so its whole 19-character address is shown after "...".
    EXPECT_EQ(name(doc, 0x10), c.shortName) << std::u16string(c.address).size();
    EXPECT_EQ(name(doc, 10), c.address);
    // Flag 2 still reads the local path, which a web document does not have, so it shows
    // "[Untitled]".
    EXPECT_EQ(name(doc, 2), u"[Untitled]");
    StrStoreW quoted;
    EXPECT_EQ(doc.GetQuotedName(quoted, 1).toU16String(),
              u"\"" + std::u16string(c.shortName) + u"\" [" + std::u16string(c.address) + u"]");
    EXPECT_EQ(std::u16string(doc.GetString(0x10)), c.address);
  }
}

TEST(DocumentNames, WebSourceGivesTheSaveCodePage)
{
  TestServices services;
  fileinfoclass doc(nullptr);
  doc.saveCodePage = 1252;
  std::unique_ptr<DocumentWebSource> none = std::make_unique<FakeWebSource>(u"http://a/b", u"text/html");
  doc.SetWebSource(none, 0);
  // This source has no charset, so the fake hands back the default it was given and saveCodePage
  // stays 1252.
  EXPECT_EQ(doc.saveCodePage, 1252);
  std::unique_ptr<DocumentWebSource> utf8 = std::make_unique<FakeWebSource>(u"http://a/b", u"text/html", 65001);
  // With flag 2 the source's 65001 is not taken; with flag 0 it replaces 1252.
  doc.SetWebSource(utf8, 2);
  EXPECT_EQ(doc.saveCodePage, 1252);
  utf8 = std::make_unique<FakeWebSource>(u"http://a/b", u"text/html", 65001);
  doc.SetWebSource(utf8, 0);
  EXPECT_EQ(doc.saveCodePage, 65001);
  // GetString(0) is null for this document, GetString(2) is an empty string, and GetString(0x10)
  // (above) is the address.
  EXPECT_EQ(doc.GetString(0), nullptr);
  EXPECT_EQ(std::u16string(doc.GetString(2)), u"");
}

TEST(DocumentFileType, UntitledDocumentsAreSniffed)
{
  TestServices services;
  services.types = someTypes();
  const struct {
    const char16_t *text;
    int type;
  } cases[] = {
      {u"\n\n  <html lang=\"en\">\n<body></body>", 1},
      {u"function go() {\n}\n", 13},
      {u"body { color: red }\n", 11},
      {u"just words\n", 7},
  };
  for (const auto &c : cases) {
    fileinfoclass doc(nullptr);
    doc.editDocument->setText(c.text);
    // An untitled document's type comes from its text: HTML 1, JavaScript 13, CSS 11. Text that
    // matches none of them gives 7.
    EXPECT_EQ(doc.GetFileType(1), c.type) << std::string(QString::fromStdU16String(c.text).toUtf8());
  }
  // Only the first 25 lines count.
  fileinfoclass late(nullptr);
  // 30 line breaks put "<html>" on the 31st line, past the 25 examined, so the result is 7.
  late.editDocument->setText(std::u16string(30 * 1, u'\n') + u"<html>");
  EXPECT_EQ(late.GetFileType(1), 7);
  // A forced type stands in for the default type.
  late.forcedFileType = 1;
  EXPECT_EQ(late.GetFileType(0), 1);
}

TEST(DocumentFileType, LocalFilesByExtension)
{
  TestServices services;
  services.types = someTypes();
  const struct {
    const char16_t *path;
    const char16_t *noExtensionId;
    int type;
  } cases[] = {
      {u"/w/page.HTML", u"", 1},
      {u"/w/script.js", u"", 13},
      {u"/w/page.html.en", u"", 1},  // a language suffix is looked past
      {u"/w/data.xml", u"", 7},      // its type is skipped by lookups
      {u"/w/unknown.abc", u"", 7},
      {u"/w/README", u"", 10},
      {u"/w/README", u"css", 11},
      {u"/w/README", u"nosuchid", 10},
      {u"/w/unknown.abc", u"JavaScript", 13},
  };
  for (const auto &c : cases) {
    // noExtensionId chooses the type for files without a known extension: "css" picks type 11 and
    // "JavaScript" picks 13. An id that matches no record, or no id, gives 10 for README.
    services.noExtensionId = c.noExtensionId;
    fileinfoclass doc(nullptr);
    doc.localFile = 1;
    doc.path.setString(c.path);
    doc.ApplyFileTypeAndScheme();
    EXPECT_EQ(doc.fileType, c.type) << std::string(QString::fromStdU16String(c.path).toUtf8());
  }
  services.noExtensionId = u"HTML";
  // With flag 1 the free function uses noExtensionId for README and gives 1. An empty path gives
  // 7. Without an id the same README gives -1, even though the document route above gives 10.
  EXPECT_EQ(GetFileTypeOfPath(u"/w/README", nullptr, 1), 1);
  EXPECT_EQ(GetFileTypeOfPath(u"", nullptr, 1), 7);
  std::optional<DocumentFileType> record;
  // When asked for it, the matching record is copied out, so a caller can read its id.
  EXPECT_EQ(GetFileTypeOfPath(u"/w/style.css", &record, 0), 11);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->id, u"CSS");
  services.noExtensionId.clear();
  EXPECT_EQ(GetFileTypeOfPath(u"/w/README", nullptr, 1), -1);
}

TEST(DocumentFileType, WebContentTypeDecides)
{
  TestServices services;
  services.types = someTypes();
  const struct {
    const char16_t *contentType;
    int forced;
    int type;
  } cases[] = {{u"TEXT/HTML; charset=utf-8", 0, 1},
               {u"application/xhtml+xml", 0, 1},
               {u"text/css", 0, 11},
               {u"text/plain", 0, 7},
               {u"text/plain", 13, 13}};
  for (const auto &c : cases) {
    fileinfoclass doc(nullptr);
    std::unique_ptr<DocumentWebSource> source = std::make_unique<FakeWebSource>(u"http://h/x", c.contentType);
    doc.SetWebSource(source, 0);
    // The forced type is set before ApplyFileTypeAndScheme and overrides the content type. The
    // content type itself matches regardless of case and of a trailing charset parameter.
    doc.forcedFileType = c.forced;
    doc.ApplyFileTypeAndScheme();
    EXPECT_EQ(doc.fileType, c.type);
  }
}

TEST(DocumentFileType, WordSeparatorsFollowTheType)
{
  TestServices services;
  services.types = someTypes();
  fileinfoclass doc(nullptr);
  doc.localFile = 1;
  doc.path.setString(u"/w/a.css");
  doc.ApplyFileTypeAndScheme();
  EXPECT_EQ(doc.editDocument->wordSeparators(), u"{}");
  // The 2000 comes from services.maxLineLength, so the type and scheme step also pushes the
  // services' line-length limit into the editor document.
  EXPECT_EQ(doc.editDocument->maxLineLengthToParse(), 2000);
}

TEST(DocumentNumbers, ResultCountsAndBadCodes)
{
  TestServices services;
  fileinfoclass doc(nullptr);
  for (int code : {1, 2, 8, 4096, 8192})
    EXPECT_EQ(doc.GetInteger(code), -1) << code;
  EXPECT_EQ(doc.GetState(3), 0);
  doc.SetResultsHandle(2);
  // Values come from engineInteger's handle * 10000 + code, so 26000 with handle 2 means code
  // 6000. Code 4096 gives the sum of the values for 1 and 2.
  EXPECT_EQ(doc.GetInteger(1), 26000);
  EXPECT_EQ(doc.GetInteger(2), 26001);
  EXPECT_EQ(doc.GetInteger(8), 26003);
  EXPECT_EQ(doc.GetInteger(4096), 26000 + 26001);
  EXPECT_EQ(doc.GetState(3), 1);
  // GetState(3) is 1 only while a result handle is kept. GetState(4) gives -1 here.
  EXPECT_EQ(doc.GetState(4), -1);

  EXPECT_EQ(doc.GetInteger(0x8000), 0);
  services.flags2V45 = 0x20;
  // Code 0x8000 reads 7 only while flags2V45 has bit 0x20. A document created while that bit is
  // set starts with resultsSortState 7.
  EXPECT_EQ(doc.GetInteger(0x8000), 7);
  fileinfoclass sorted(nullptr);
  EXPECT_EQ(sorted.resultsSortState, 7u);

  ScriptedDialogs dialogs;
  // An unknown code gives -1 and one error dialog that names the value.
  EXPECT_EQ(doc.GetInteger(3), -1);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.last().title, u"Velmora: Error");
  EXPECT_EQ(dialogs.last().instruction, u"Error!");
  EXPECT_EQ(dialogs.last().content, u"Error in call to fileinfoclass::GetInteger(); bad getwhat value 3.");
}

TEST(DocumentResults, HandlesAreFreedOnceWhenReplacedAndAtTheEnd)
{
  TestServices services;
  {
    fileinfoclass doc(nullptr);
    doc.SetResultsHandle(5);
    doc.editDocument->setText(u"a\nb");
    doc.editDocument->markerSet(0).add(u"mark1", 0);
    // Replacing the handle frees the old one, empties marker set 0 and clears messagesUpToDate.
    // The document's destructor then frees 6.
    doc.SetResultsHandle(6);
    EXPECT_EQ(services.freedHandles, std::vector<int>{5});
    EXPECT_EQ(doc.editDocument->markerSet(0).count(), 0);
    EXPECT_EQ(doc.messagesUpToDate, 0);
  }
  EXPECT_EQ(services.freedHandles, (std::vector<int>{5, 6}));
  EXPECT_TRUE(services.refreshedResults.empty()); // not the current document: no pane refresh
}

TEST(DocumentResults, SetResultsHandleKeepsOrReplacesAsAsked)
{
  const struct Case {
    const char *name;
    int kept;     // handle kept before (-1 none)
    int handle;   // handle given
    unsigned flags;
    int after;    // handle kept afterwards
    std::vector<int> freed;
  } cases[] = {
    {"a negative handle changes nothing", 5, -3, 0, 5, {}},
    {"another handle replaces the kept one", 5, 6, 0, 6, {5}},
    {"the same handle again is not freed", 5, 5, 0, 5, {}},
    {"flag 2 keeps the kept handle and frees the new one", 5, 6, 2, 5, {6}},
    {"flag 2 without a kept handle keeps the new one", -1, 6, 2, 6, {}},
  };
  for (const Case &c : cases) {
    TestServices services;
    fileinfoclass doc(nullptr);
    // The handle is set directly so each case starts from a known kept handle without a freeing
    // call.
    doc.resultHandle = c.kept;
    doc.SetResultsHandle(c.handle, c.flags);
    EXPECT_EQ(doc.resultHandle, c.after) << c.name;
    EXPECT_EQ(services.freedHandles, c.freed) << c.name;
    doc.resultHandle = -1;  // nothing left to free at the end
  }
}

TEST(DocumentResults, ClearResultsFlags)
{
  const struct Case {
    const char *name;
    unsigned flags;
    bool otherShown;
    int handleAfter;
    std::vector<int> freed;
    size_t refreshes;
    int marks;  // markers left in the bookmark and highlight sets together
  } cases[] = {
    {"1 clears and frees", 1, false, -1, {7}, 0, 0},
    {"9 forgets the handle without freeing it", 9, false, -1, {}, 0, 0},
    {"2 alone refreshes and clears nothing", 2, false, 7, {}, 1, 2},
    {"3 clears and refreshes", 3, false, -1, {7}, 1, 0},
    {"0x13 does not refresh while another document is shown", 0x13, true, -1, {7}, 0, 0},
    {"0x13 refreshes when no other document is shown", 0x13, false, -1, {7}, 1, 0},
  };
  // The cases show flag 1 clears and frees, flag 8 with 1 forgets without freeing, and flag 2
  // refreshes the pane. 0x10 skips that refresh while another document is shown. marks starts at
  // 2, one marker in each set.
  for (const Case &c : cases) {
    TestServices services;
    services.otherShown = c.otherShown;
    fileinfoclass doc(nullptr);
    doc.editDocument->setText(u"a\nb");
    doc.resultHandle = 7;
    doc.editDocument->markerSet(0).add(u"mark0", 0);
    doc.editDocument->markerSet(1).add(u"line1", 2, 1);
    doc.ClearResults(c.flags);
    EXPECT_EQ(doc.resultHandle, c.handleAfter) << c.name;
    EXPECT_EQ(services.freedHandles, c.freed) << c.name;
    EXPECT_EQ(services.refreshedResults.size(), c.refreshes) << c.name;
    EXPECT_EQ(doc.editDocument->markerSet(0).count() + doc.editDocument->markerSet(1).count(), c.marks) << c.name;
    doc.resultHandle = -1;
  }
}

TEST(DocumentResults, ClearLineHighlightsWithFlag1AlsoClearsTheViews)
{
  TestServices services;
  fileinfoclass doc(nullptr);
  doc.editDocument->setText(u"a\nb");
  doc.editDocument->markerSet(1).add(u"line0", 0, 2);
  // Flag 0 empties marker set 1 but leaves the views alone; flag 1 also calls clearViewHighlights
  // once.
  doc.ClearLineHighlights(0);
  EXPECT_EQ(doc.editDocument->markerSet(1).count(), 0);
  EXPECT_EQ(services.viewHighlightClears, 0);
  doc.ClearLineHighlights(1);
  EXPECT_EQ(services.viewHighlightClears, 1);
}

TEST(DocumentOnDisk, ChangedAndDeletedFiles)
{
  TestServices services;
  TempFolder folder;
  const auto file = folder.copyFixture("roundtrip/ascii-cr.txt");
  fileinfoclass doc(nullptr);
  // Results: 0 when unchanged or not a local file, 1 when the size differs, 2 when the file is
  // gone.
  EXPECT_EQ(doc.CheckFileChanged(1), 0); // not a local file
  doc.localFile = 1;
  doc.path.setString(u16(file).c_str());
  ASSERT_EQ(doc.LoadFromFile(doc.path.getBuffer(), 1), 0);
  EXPECT_EQ(doc.fileTimeValid, 1);
  EXPECT_EQ(doc.CheckFileChanged(0), 0);

  writeBytes(file, "one\rtwo\rthree\rfour\r"); // the size word differs
  EXPECT_EQ(doc.CheckFileChanged(0), 1);

  std::filesystem::remove(file);
  EXPECT_EQ(doc.CheckFileChanged(0), 2);
  EXPECT_FALSE(doc.editDocument->isModified());
  // Only flag 1 acts on a deleted file: it marks the document modified and drops fileTimeValid, so
  // the next check cannot match a stale time.
  EXPECT_EQ(doc.CheckFileChanged(1), 2);
  EXPECT_TRUE(doc.editDocument->isModified());
  EXPECT_EQ(doc.fileTimeValid, 0);
  // Marked once: after the user saw it, a second check does not mark again.
  doc.SetSaved(true);
  EXPECT_EQ(doc.CheckFileChanged(1), 2);
  EXPECT_FALSE(doc.editDocument->isModified());
}

TEST(DocumentContent, DoctypeBlankAndLongLines)
{
  TestServices services;
  services.maxLineLength = 10;
  fileinfoclass doc(nullptr);
  // A null document counts as blank, and so does text of spaces, tabs, line breaks and no-break
  // spaces.
  EXPECT_TRUE(IsDocumentBlank(doc.editDocument));
  EXPECT_TRUE(IsDocumentBlank(nullptr));
  doc.editDocument->setText(u" \t\n\u00a0\n");
  EXPECT_TRUE(IsDocumentBlank(doc.editDocument));
  doc.editDocument->setText(u"<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n");
  EXPECT_FALSE(IsDocumentBlank(doc.editDocument));
  EXPECT_TRUE(HasXHTMLDoctype(doc.editDocument));
  // GetState(1) is 1 only when HasXHTMLDoctype finds the doctype in the first two lines.
  EXPECT_EQ(doc.GetState(1), 1);
  // Blank or not, whether the text past the first few thousand characters decides it or not.
  const std::u16string spaces(10000, u' ');
  // 10000 spaces push the first visible character far into the text, so the blank check must read
  // the whole document, not just its start.
  doc.editDocument->setText(spaces + u"\n" + spaces + u"x");
  EXPECT_FALSE(IsDocumentBlank(doc.editDocument));
  doc.editDocument->setText(u"x" + spaces + spaces);
  EXPECT_FALSE(IsDocumentBlank(doc.editDocument));
  doc.editDocument->setText(spaces + u"\u00a0\n" + spaces);
  EXPECT_TRUE(IsDocumentBlank(doc.editDocument));
  doc.editDocument->setText(u"\n\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n");
  EXPECT_FALSE(HasXHTMLDoctype(doc.editDocument)); // only lines 1 and 2 count
  EXPECT_EQ(doc.GetState(1), 0);
  EXPECT_EQ(doc.GetState(2), 4);

  doc.editDocument->setText(u"short\nthis line is long\nmid line");
  int computed = -1, longest = 0, line = 0;
  // With maxLineLength 10, "this line is long" (17 characters) is the longest line over the limit.
  // line is 2, counting from 1. computed is 1 when the scan ran and 0 when the cached answer was
  // reused.
  EXPECT_TRUE(doc.HasOverlongLines(computed, longest, line));
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(longest, 17);
  EXPECT_EQ(line, 2);
  EXPECT_TRUE(doc.HasOverlongLines(computed, longest, line));
  EXPECT_EQ(computed, 0); // cached
}

TEST(DocumentList, ListWideHelpers)
{
  TestServices services;
  DocumentList list;
  // An owning list deletes a and b with itself, so the test does not delete them.
  list.setOwnsItems(true);
  auto *a = new fileinfoclass(&list);
  auto *b = new fileinfoclass(&list);
  list.addPointer(a);
  list.addPointer(b);
  // A null list does not count as all unmodified.
  EXPECT_FALSE(AreAllDocumentsUnmodified(nullptr));
  EXPECT_TRUE(AreAllDocumentsUnmodified(&list));
  b->editDocument->setText(u"x");
  EXPECT_FALSE(AreAllDocumentsUnmodified(&list));
  // Flag 1 finds the record that holds the editor document; with 0 no record is returned.
  EXPECT_EQ(FindFileInfoByDocument(&list, b->editDocument, 1), b);
  EXPECT_EQ(FindFileInfoByDocument(&list, b->editDocument, 0), nullptr);
  b->SetSaved(true);
  EXPECT_GE(services.tabNameUpdates, 1); // the tab shows the modified state change
  a->previousVersion = new fileinfoclass(nullptr);
  // Deletes each record's previous version and sets the pointer to null.
  DeleteDocumentVersions(&list);
  EXPECT_EQ(a->previousVersion, nullptr);
}

TEST(DocumentState, ClearingNotYetSavedRedecidesTheType)
{
  TestServices services;
  services.types = someTypes();
  fileinfoclass doc(nullptr);
  doc.SetStateFlag(kDocNotYetSaved, true);
  doc.path.setString(u"/w/x.css");
  doc.localFile = 1;
  // While "not yet saved" is set, giving a path does not decide the type, so it stays 0.
  EXPECT_EQ(doc.fileType, 0);
  doc.SetStateFlag(kDocNotYetSaved, false);
  // Clearing the flag decides the type from the path (.css gives 11) and leaves no state flags
  // set.
  EXPECT_EQ(doc.fileType, 11);
  EXPECT_EQ(doc.stateFlags, 0u);
}

} // namespace
