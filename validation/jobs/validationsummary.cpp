/*
 * Builds the count texts shown after validation: each count is written in decimal, followed by its
 * word made plural as the count needs. ValidateAllTally gathers per-document outcomes through add
 * and skipped, and summaryText joins its six totals into lines.
 */
#include "validation/jobs/validationsummary.h"

#include "foundation/text/strconv.h"

#include <string>

namespace {

std::u16string counted(int count, const char16_t *word)
{
  std::u16string text = StrStoreW(count).toU16String();
  text += u' ';
  text += makePlural(word, count).view();
  return text;
}

} // namespace

std::u16string MessageCountsText(int errors, int warnings, int messages, int comments)
{
  return counted(errors, u"error") + u", " + counted(warnings, u"warning") + u", " + counted(messages, u"message") +
         u", " + counted(comments, u"comment") + u".";
}

void ValidateAllTally::add(int answer, int errors, int warnings)
{
  // A negative answer counts the document as not validated and ignores its error and warning
  // counts, so add(-1, 5, 0) only raises notValidated.
  if (answer < 0) {
    ++notValidated;
    return;
  }
  ++validated;
  if (errors > 0) {
    ++withErrors;
    totalErrors += errors;
  }
  if (warnings > 0) {
    ++withWarnings;
    totalWarnings += warnings;
  }
}

std::u16string ValidateAllTally::summaryText() const
{
  return counted(validated, u"document") + u" validated\n" + counted(notValidated, u"document") +
         u" can't be validated\n" + counted(withErrors, u"document") + u" with errors\n" +
         counted(withWarnings, u"document") + u" with warnings\n" + counted(totalErrors, u"total error") + u"\n" +
         counted(totalWarnings, u"total warning");
}
