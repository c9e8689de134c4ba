// Texts after validation: the message counts of the status line and the Validate All summary.
#pragma once

#include <string>

// "2 errors, 1 warning, 0 messages, 3 comments." (each word plural unless its count is 1).
std::u16string MessageCountsText(int errors, int warnings, int messages, int comments);

// The tally of a Validate All run. A run that failed counts as a document that could not be
// validated; its earlier results (still kept by the document) are not counted.
struct ValidateAllTally {
  int validated = 0;
  int notValidated = 0;
  int withErrors = 0;
  int withWarnings = 0;
  int totalErrors = 0;
  int totalWarnings = 0;

  void skipped() { ++notValidated; }
  // answer: the validation's answer (negative: failed); errors and warnings of the new result.
  void add(int answer, int errors, int warnings);
  // The six lines of the summary dialog, joined with "\n".
  std::u16string summaryText() const;
};
