// A page put into a document leaves room for typing: the keys typed after it do not make the
// buffers be copied whole into larger ones (half a second for a large page).
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace vlm {
namespace {

using SB = QsciScintillaBase;

std::string page(std::size_t bytes)
{
  std::string text;
  while (text.size() < bytes)
    text += "<p class=\"row\">A row of the page, <b>bold</b> and <a href=\"#r\">a link</a>.</p>\r\n";
  text.resize(bytes);
  return text;
}

bool writeFile(const QString &path, const std::string &bytes)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly) &&
         f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// The text buffer stays where it is while there is room in it; a larger one is a new allocation.
const void *textBuffer(EditView &view)
{
  return reinterpret_cast<const void *>(view.SendScintilla(SB::SCI_GETCHARACTERPOINTER));
}

TEST(LoadRoom, KeysTypedAfterALoadFindRoomInTheBuffer)
{
  test::ensureApplication();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath("first.html");
  const QString longer = dir.filePath("longer.html");
  constexpr std::size_t kBytes = 300 * 1000;
  ASSERT_TRUE(writeFile(first, page(kBytes)));
  // Four bytes longer: put into the buffer the first page left, it would fill it to four bytes.
  ASSERT_TRUE(writeFile(longer, page(kBytes + 4)));
  struct Case {
    const char *what;
    std::function<bool(EditDocument &)> put;
    std::size_t length;
  };
  const Case cases[] = {
      {"a page opened",
       [&](EditDocument &d) {
         std::u16string error;
         return d.loadFromFile(first.toStdU16String(), 0, error);
       },
       kBytes},
      {"a page reloaded as an edit",
       [&](EditDocument &d) {
         std::u16string error;
         return d.loadFromFile(first.toStdU16String(), 0, error) &&
                d.loadFromFileAsEdit(longer.toStdU16String(), 0, error);
       },
       kBytes + 4},
      {"a page's text set whole",
       [&](EditDocument &d) {
         d.setText(QString::fromStdString(page(kBytes)).toStdU16String());
         return true;
       },
       kBytes},
  };
  for (const Case &c : cases) {
    EditDocument doc;
    ASSERT_TRUE(c.put(doc)) << c.what;
    EditView view;
    view.attachDocument(&doc);
    ASSERT_EQ(view.SendScintilla(SB::SCI_GETLENGTH), static_cast<long>(c.length)) << c.what;
    const void *before = textBuffer(view);
    // Keys one by one at the caret's place after opening, then further on.
    for (int i = 0; i < 300; ++i)
      doc.insertText(i < 200 ? i : 5000 + i, u"x");
    EXPECT_EQ(textBuffer(view), before) << c.what << ": the buffer was copied while typing";
    EXPECT_EQ(doc.textRange(0, 3), u"xxx") << c.what;
  }
}

} // namespace
} // namespace vlm
