// Command-line pre-scan: what stays on the line, the message-window title and quiet start.
#include "app/core/scancommandline.h"

#include <gtest/gtest.h>

namespace {

// One command line: what must remain on it after the scan, the -msgwindow title expected (if any),
// and whether quiet start must be flagged.
struct Row {
  const char* name;
  const char16_t* line;
  const char16_t* rest;
  const char16_t* msgWindow;  // null: none
  bool quiet;
};

TEST(ScanCommandLine, Table)
{
  // Options are taken off the line only while they lead it, and "option after a file stays" shows
  // they are kept once a file has come. -quietstart is removed even after a file. -b and -b2 flag
  // quiet start but stay on the line, while -b22 does neither. A quoted title or file keeps its
  // blanks, and surrounding blanks are trimmed.
  const Row rows[] = {
    {"empty", u"", u"", nullptr, false},
    {"a file", u"a.html", u"a.html", nullptr, false},
    {"quietstart and a file", u"-quietstart a.html", u"a.html", nullptr, true},
    {"quietstart after the file", u"a.html -QuietStart", u"a.html", nullptr, true},
    {"-b2 stays on the line", u"-b2 a.html", u"-b2 a.html", nullptr, true},
    {"-b alone", u"-b", u"-b", nullptr, true},
    {"-b22 is no quiet word", u"-b22 a.html", u"-b22 a.html", nullptr, false},
    {"msgwindow then a file", u"-msgwindow Demo a.html", u"a.html", u"Demo", false},
    {"msgwindow quoted", u"-msgwindow \"My Window\" \"x y.html\"", u"\"x y.html\"", u"My Window", false},
    {"msgwindow in single quotes", u"-MSGWINDOW 'A B'", u"", u"A B", false},
    {"inifile taken off when leading", u"-inifile x.ini -msgwindow W a.html", u"a.html", u"W", false},
    {"option after a file stays", u"a.html -msgwindow W", u"a.html -msgwindow W", nullptr, false},
    {"second msgwindow overwrites", u"-msgwindow A -msgwindow B", u"", u"B", false},
    {"blanks only", u"   ", u"", nullptr, false},
    {"-x stays", u" -x ", u"-x", nullptr, false},
  };
  for (const Row& r : rows) {
    StrStoreW line(r.line);
    std::unique_ptr<StrStoreW> msg;
    uint8_t has = 0;
    // Starts with 0x10 set, so the checks below prove the scan sets only the quiet bit 0x40 and
    // clears nothing.
    uint32_t flags = 0x10;
    scanCommandLine({line, msg, has, flags});
    EXPECT_EQ(line.toU16String(), r.rest) << r.name;
    // has must be 1 exactly when something is left on the line.
    EXPECT_EQ(has, *r.rest ? 1 : 0) << r.name;
    EXPECT_EQ((flags & 0x40) != 0, r.quiet) << r.name;
    EXPECT_EQ(flags & ~0x40u, 0x10u) << r.name;
    if (r.msgWindow) {
      ASSERT_TRUE(msg) << r.name;
      EXPECT_EQ(msg->toU16String(), r.msgWindow) << r.name;
    } else {
      EXPECT_FALSE(msg) << r.name;
    }
  }
}

} // namespace
