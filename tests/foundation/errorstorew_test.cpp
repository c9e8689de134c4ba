// ErrorStoreW: chaining, keep-first, the formatter and copies.
#include "foundation/errorstorew.h"

#include <gtest/gtest.h>

namespace {

// Formats the record into a fresh StrStoreW and returns it as a std::u16string. The expectations
// below show the form "code: message", with older entries following after "; ".
std::u16string errorText(const ErrorStoreW &e)
{
  StrStoreW out;
  return e.getErrorText(out).toU16String();
}

// appendErrorText keeps what the buffer already held. Here "> " stays in front, and a record with
// code 0 and no message adds "0: (no error text)".
TEST(ErrorStoreW, NewRecordHasNoError)
{
  ErrorStoreW e;
  EXPECT_EQ(e.getCode(), 0);
  EXPECT_FALSE(e.hasError());
  EXPECT_EQ(e.getMessage(), nullptr);
  StrStoreW out(u"> ");
  e.appendErrorText(out);
  EXPECT_EQ(out.view(), u"> 0: (no error text)");
}

// An empty message is stored as "(no error text)". Each later addError moves the previous code and
// message behind the new message as "; code: message". So adding 1 "A" and then 2 "B" reads "B; 1:
// A".
TEST(ErrorStoreW, AddErrorChainsOlderErrors)
{
  ErrorStoreW e;
  e.addError(5, u"");
  EXPECT_EQ(e.getCode(), 5);
  EXPECT_EQ(e.getMessage()->view(), u"(no error text)");

  ErrorStoreW chain;
  chain.addError(1, u"A");
  chain.addError(2, u"B");
  EXPECT_EQ(chain.getCode(), 2);
  EXPECT_EQ(chain.getMessage()->view(), u"B; 1: A");
  chain.addError(3, u"100% sure");  // not a format
  EXPECT_EQ(errorText(chain), u"3: 100% sure; 2: B; 1: A");

  // addErrorFrom with an empty source changes nothing. Otherwise the source's code becomes current
  // and its message goes in front of the existing chain. Taking from the record itself doubles the
  // chain.
  ErrorStoreW inner, outer;
  outer.addErrorFrom(inner);  // nothing to take
  EXPECT_FALSE(outer.hasError());
  inner.addError(1, u"cannot open");
  outer.addError(2, u"load failed");
  outer.addErrorFrom(inner);
  EXPECT_EQ(outer.getCode(), 1);
  EXPECT_EQ(outer.getMessage()->view(), u"cannot open; 2: load failed");
  outer.addErrorFrom(outer);
  EXPECT_EQ(outer.getMessage()->view(), u"cannot open; 2: load failed; 1: cannot open; 2: load failed");
}

TEST(ErrorStoreW, SetErrorFormatsAndKeepsFirstWhenAsked)
{
  struct Row { const char16_t *format; const char16_t *message; };
  const Row rows[] = {
    {u"cannot open %s (%d)", u"cannot open f\u00e9.txt (-3)"},
    {u"%s at %d, %s at %d", u"f\u00e9.txt at -3, x at 7"},
    {u"50%% of %s", u"50% of f\u00e9.txt"},
    {u"plain", u"plain"},
    {u"%x %s", u"%x f\u00e9.txt"},
  };
  for (const Row &r : rows) {
    ErrorStoreW e;
    EXPECT_TRUE(e.setError(42, r.format, u"f\u00e9.txt", -3, u"x", 7));
    EXPECT_EQ(e.getMessage()->view(), r.message);
    EXPECT_TRUE(e.hasError());
  }
  // A null argument for %s contributes empty text, giving "[][0]".
  ErrorStoreW nulls;
  nulls.setError(1, u"[%s][%d]", nullptr, 0);
  EXPECT_EQ(nulls.getMessage()->view(), u"[][0]");

  // A record constructed with flag 1 keeps its first setError and ignores the second. A default
  // record lets the later setError replace the earlier one.
  ErrorStoreW first(1);
  first.setError(7, u"first");
  first.setError(8, u"second");
  EXPECT_EQ(errorText(first), u"7: first");
  ErrorStoreW plain;
  plain.setError(7, u"first");
  plain.setError(8, u"second");
  EXPECT_EQ(errorText(plain), u"8: second");
}

// b is assigned before a changes, so b keeps code 3, flag 1, "three" and "more". c is copied from
// b after b's self-assignment, and it still formats as "3: three".
TEST(ErrorStoreW, CopiesAreDeep)
{
  ErrorStoreW a(1);
  a.addError(3, u"three");
  a.setSecondText(u"more");
  ErrorStoreW b;
  b = a;
  a.addError(4, u"four");
  EXPECT_EQ(b.getCode(), 3);
  EXPECT_EQ(b.getFlags(), 1u);
  EXPECT_EQ(b.getMessage()->view(), u"three");
  EXPECT_EQ(b.getSecondText()->view(), u"more");
  ErrorStoreW c(b);
  b = b;
  EXPECT_EQ(errorText(c), u"3: three");
  ErrorStoreW empty;
  c = empty;
  EXPECT_FALSE(c.hasError());
  EXPECT_EQ(c.getMessage(), nullptr);

  // When the buffer already holds exactly the formatted text, getErrorText leaves it alone, so the
  // buffer pointer stays the same.
  StrStoreW out(u"3: three");
  const char16_t *before = out.getBuffer();
  b.getErrorText(out);
  EXPECT_EQ(out.getBuffer(), before);  // already equal: untouched
}

} // namespace
