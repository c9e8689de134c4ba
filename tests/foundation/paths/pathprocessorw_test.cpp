// Paths and URLs in POSIX form: resolving links, URL parts, file: URLs, dot segments.
#include "foundation/paths/pathprocessorw.h"

#include <gtest/gtest.h>
#include <cstring>
#include <unistd.h>

namespace {

// One resolveRelativeLink case: why names it, code is the expected return and out the expected
// result string.
struct LinkCase {
  const char* why;
  std::u16string base, link;
  flags_t flags;
  int code;
  std::u16string out;
};

} // namespace

// Flag 1 resolves as local paths and 2 as URLs; with 4 the base's last segment is dropped as a
// document name, without it the whole base is the folder. A "//" link takes the base's scheme, or
// "file:" after a local base, and a bare host gets "/". Climbing above the root or the host
// returns -1 with an empty result. In the 0x10 case the output is the base exactly as given,
// spaces included, and 0x20 lets a fragment-only link keep the document and its query.
TEST(ResolveRelativeLink, Examples)
{
  const LinkCase cases[] = {
    {"parent folder of a document", u"/site/docs/page.htm", u"../img/a.gif", 0x05, 0, u"/site/img/a.gif"},
    {"the same taken as a file path", u"/site/docs/page.htm", u"../img/a.gif", 0x0D, 0, u"/site/img/a.gif"},
    {"from the root", u"/site/page.htm", u"/other/b.htm", 0x05, 0, u"/other/b.htm"},
    {"climbing above the root", u"/page.htm", u"../x.htm", 0x05, -1, u""},
    {"dot segments of the link", u"/site/docs/page.htm", u"./a/./b/../c.htm", 0x05, 0, u"/site/docs/a/c.htm"},
    {"base naming a folder", u"/site/docs/", u"a.htm", 0x05, 0, u"/site/docs/a.htm"},
    {"base folder without flag 4", u"/site/docs", u"a.htm", 0x01, 0, u"/site/docs/a.htm"},
    {"network path after a scheme base", u"scheme://host/dir/page.htm?q=1", u"//cdn/x.js", 0x06, 0,
     u"scheme://cdn/x.js"},
    {"network path after a local base", u"/site/page.htm", u"//server/share", 0x05, 0, u"file://server/share"},
    {"network host gets its root", u"/site/page.htm", u"//server", 0x05, 0, u"file://server/"},
    {"link with a scheme", u"/site/page.htm", u"mailto:x", 0x05, 0, u"mailto:x"},
    {"URL from the host's root", u"http://host/a/b/page.htm", u"/x/y.htm", 0x06, 0, u"http://host/x/y.htm"},
    {"URL parent", u"http://host/a/b/page.htm?q=1", u"../c.htm", 0x06, 0, u"http://host/a/c.htm"},
    {"URL parent stops at the host", u"http://host/page.htm", u"../c.htm", 0x06, -1, u""},
    {"fragment keeps the document", u"/site/page.htm?x", u"#part", 0x25, 0, u"/site/page.htm?x#part"},
    {"fragment without 0x20", u"/site/page.htm", u"#part", 0x05, 0, u"/site/#part"},
    {"unresolved with 0x10", u" /site/page.htm ", u"a.htm", 0x15, 0, u" /site/page.htm "},
    {"trimmed link", u"/site/page.htm", u"  a.htm\t", 0x05, 0, u"/site/a.htm"},
  };
  for (const auto& c : cases) {
    // out starts as "stale" so each case proves the result replaces it, including the empty result
    // on failure.
    StrStoreW out(u"stale");
    EXPECT_EQ(resolveRelativeLink(out, c.base.c_str(), c.link.c_str(), c.flags), c.code) << c.why;
    EXPECT_EQ(out.toU16String(), c.out) << c.why;
  }
}

// Flags with neither 1 nor 2 throw the tagged exception; the output may be the same StrStoreW
// whose buffer is passed as the base, and the result still comes out right.
TEST(ResolveRelativeLink, NeedsAModeAndMayWriteIntoItsInput)
{
  StrStoreW out;
  try {
    resolveRelativeLink(out, u"/a/b.htm", u"c.htm", 0x04);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), u"2012121100: flag 1 or 2 is required");
  }
  StrStoreW same(u"/a/b/page.htm");
  EXPECT_EQ(resolveRelativeLink(same, same.getBuffer(), u"../c.htm", 0x05), 0);
  EXPECT_EQ(same.toU16String(), u"/a/c.htm");
}

TEST(Paths, CollapseDotSegments)
{
  // With flag 0x1, ".." above the root, even after a URL host, gives -2 and an empty result; a
  // leading ".." in a relative path stays, and a trailing ".." with no slash after it is left as
  // written.
  struct Case { std::u16string in; int code; std::u16string out; };
  const Case cases[] = {
    {u"a/b/../c", 0, u"a/c"},     {u"/../x", -2, u""},          {u"a/./b", 0, u"a/b"},
    {u"../a", 0, u"../a"},         {u"a/b/..", 0, u"a/b/.."},     {u"http://h/../x", -2, u""},
    {u"http://h/a/../x", 0, u"http://h/x"},
  };
  for (const auto& c : cases) {
    StrStoreW out(u"stale");
    // code starts at 99 so each case shows it is set, to 0 on success as well.
    int code = 99;
    collapseDotSegments(out, c.in.c_str(), 0x1, code);
    EXPECT_EQ(code, c.code) << std::string(c.in.begin(), c.in.end());
    EXPECT_EQ(out.toU16String(), c.out) << std::string(c.in.begin(), c.in.end());
  }
}

TEST(Paths, NameAndUrlParts)
{
  StrStoreW out;
  // getFileNamePart returns true when it found a separator to cut at; otherwise the whole input is
  // returned, and null gives an empty result. With true as third argument a colon also separates.
  EXPECT_TRUE(getFileNamePart(out, u"/a/b.htm", false));
  EXPECT_EQ(out.toU16String(), u"b.htm");
  EXPECT_FALSE(getFileNamePart(out, u"abc", false));
  EXPECT_EQ(out.toU16String(), u"abc");
  EXPECT_FALSE(getFileNamePart(out, u"a:b.htm", false)); // ":" is part of a POSIX file name
  EXPECT_TRUE(getFileNamePart(out, u"mailto:x", true));
  EXPECT_EQ(out.toU16String(), u"x");
  EXPECT_FALSE(getFileNamePart(out, nullptr, false));
  EXPECT_EQ(out.toU16String(), u"");

  // getUrlFileName ignores the query even when it holds slashes, and a trailing slash yields the
  // last folder with its slash; 0x1 keeps a fragment, 0x2 drops it.
  getUrlFileName(out, u"scheme://host/dir/page.htm?x=1", 0);
  EXPECT_EQ(out.toU16String(), u"page.htm");
  getUrlFileName(out, u"scheme://host/dir/", 0);
  EXPECT_EQ(out.toU16String(), u"dir/");
  getUrlFileName(out, u"scheme://host/page.htm?next=/a/b", 0);
  EXPECT_EQ(out.toU16String(), u"page.htm");
  getUrlFileName(out, u"scheme://host/page.htm#top", 0x2);
  EXPECT_EQ(out.toU16String(), u"page.htm");
  getUrlFileName(out, u"scheme://host/page.htm#top", 0x1);
  EXPECT_EQ(out.toU16String(), u"page.htm#top");
  // removeUrlFragment cuts at the last '#', stripUrlQuery at the first '?'.
  removeUrlFragment(out, u"a.htm#x#y");
  EXPECT_EQ(out.toU16String(), u"a.htm#x");
  stripUrlQuery(out, u"a.php?x=1?y");
  EXPECT_EQ(out.toU16String(), u"a.php");

  // A colon after a slash is not a scheme, and leading spaces are skipped. isDrivePath counts an
  // absolute POSIX path as rooted only with flag 0x1.
  EXPECT_FALSE(hasSchemeOrDrive(u"a/b:c"));
  EXPECT_TRUE(hasSchemeOrDrive(u"  file:x"));
  EXPECT_FALSE(hasSchemeOrDrive(u"/abs/path"));
  EXPECT_TRUE(isDrivePath(u"/abs", 0x1));
  EXPECT_FALSE(isDrivePath(u"rel/x", 0x1));
  EXPECT_FALSE(isDrivePath(u"/abs", 0));
}

TEST(Paths, FileUrlsBecomeDecodedAbsolutePaths)
{
  struct Case { std::u16string url; bool converted; std::u16string path; };
  // The scheme is matched without case and one slash after "file:" is enough; percent escapes are
  // decoded as UTF-8, while a lone '%' or bytes that are not UTF-8 stay as written. Other URLs
  // return false and stay unchanged.
  const Case cases[] = {
    {u"file:///home/a%20b/c.htm", true, u"/home/a b/c.htm"},
    {u"FILE:/tmp/x.htm", true, u"/tmp/x.htm"},
    {u"file:///tmp/%C3%A9t%C3%A9.htm", true, u"/tmp/\u00e9t\u00e9.htm"},
    {u"file:///tmp/100%.htm", true, u"/tmp/100%.htm"},
    {u"file:///tmp/%FF.htm", true, u"/tmp/%FF.htm"}, // not UTF-8: kept as written
    {u"http://host/x", false, u"http://host/x"},
  };
  for (const auto& c : cases) {
    StrStoreW t(c.url.c_str());
    EXPECT_EQ(fileUrlToPath(t), c.converted);
    EXPECT_EQ(t.toU16String(), c.path);
  }
}

TEST(Paths, MakeFullPath)
{
  // Relative paths are prefixed with the working directory and their dot segments collapsed; a
  // working directory of "/" is dropped from the expectation, since the result would otherwise
  // start with "//".
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  std::u16string here(cwd, cwd + std::strlen(cwd));
  StrStoreW p(u"sub/./x/../a.htm");
  makeFullPath(p);
  EXPECT_EQ(p.toU16String(), (here == u"/" ? u"" : here) + u"/sub/a.htm");
  // Repeated slashes merge, the trailing slash stays, and ".." at the root stops at "/".
  StrStoreW abs(u"/a//b/../c/");
  makeFullPath(abs);
  EXPECT_EQ(abs.toU16String(), u"/a/c/");
  StrStoreW root(u"/..");
  makeFullPath(root);
  EXPECT_EQ(root.toU16String(), u"/");
}
