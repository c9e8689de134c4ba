// Replace in All Open Documents: the loop, its questions and its summary.
#include "editing/search/replaceallopen.h"

#include "app/dialogs/taskdialog.h"
#include "editing/search/searchtexts.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"
#include "validation/documents/fileinfoclass.h"

#include <algorithm>

namespace {

constexpr unsigned kStatusGreen = 0x4;
constexpr unsigned kStatusRedBeep = 0x12;
constexpr unsigned kNameShortUnmarked = 0x110;       // GetName: short name without the modified mark
constexpr unsigned kYesNoQuestion = 0x10024;         // ShowTaskDialog type
constexpr unsigned kInformation = 0x10040;
// The value ShowTaskDialog returns when the yes/no question is answered No.
constexpr int kIdNo = 7;
// runReplaceDialog result for a cancelled dialog; vlm::sdGaveUp is treated the same way.
constexpr int kDialogCancelled = 2;

// A document counts as writable when it has an edit document that is not read-only. The view's own
// read-only setting is checked separately in the loop.
bool writable(const fileinfoclass &document)
{
  return document.editDocument && !document.editDocument->isReadOnly();
}

// Checked before any tab is switched, so a set of only read-only documents ends the run with just
// a status message.
bool anyWritable(ReplaceAllOpenHost &host, int count)
{
  for (int i = 0; i < count; ++i)
    if (const fileinfoclass *document = host.documentOfTab(i); document && writable(*document))
      return true;
  return false;
}

} // namespace

// The result is the summary text, or nullopt when nothing ran or the run was cancelled. The dialog
// runs only for the first writable document, and its arguments are reused for the rest.
std::optional<std::u16string> ReplaceInAllOpenDocuments(ReplaceAllOpenHost &host, vlm::SearchDialogOptions &options)
{
  if (!host.currentView())
    return std::nullopt;
  const int n = host.openDocumentCount();
  if (!anyWritable(host, n)) {
    host.setStatusText(u"Cannot do this with a read-only document or view.", kStatusRedBeep);
    return std::nullopt;
  }
  fileinfoclass *startDocument = host.currentDocument();
  host.setStatusText(u"NOTE: Replacing in all open documents.", kStatusGreen);

  ZRTDInfo extras;
  extras.verifyText.setString(u"Show these continue/result messages");
  // The checkbox starts checked. Unchecking it in any of the messages clears
  // kIfaceDisplayContinueMessage, which turns the messages off beyond this run.
  extras.flags |= ZRTD_VERIFY_CHECKED;

  ReplaceAllOpenCounts counts;
  counts.open = n;
  bool cancelled = false;
  bool dialogRan = false;
  vlm::SearchArguments args;  // this run's dialog arguments, taken by the later documents
  for (int i = 0; i < n; ++i) {
    host.selectTabAt(i);
    fileinfoclass *document = host.currentDocument();
    vlm::EditView *view = host.currentView();
    // A tab without a document or view cancels the run if the dialog has not run yet; after that,
    // such a tab is skipped and not counted as visited.
    if (!document || !view) {
      if (!dialogRan) {
        cancelled = true;
        break;
      }
      continue;
    }
    // Every document is searched forward from start to end over its whole text, whatever options
    // the user had set.
    options.Start = vlm::SearchStart::TextStartEnd;
    options.Direction = vlm::SearchDirection::Forward;
    options.ReplaceAllBounds = vlm::ReplaceBounds::AllText;
    long long count = 0;
    // A read-only document is visited and left as it is.
    if (writable(*document) && !view->settings().readOnly) {
      if (!dialogRan) {
        dialogRan = true;
        const int result = host.runReplaceDialog(options);
        cancelled = result == kDialogCancelled || result == vlm::sdGaveUp;
        // Negative replacement counts are taken as zero.
        count = std::max(0, options.LastNumberOfReplacements);
        // The view's arguments after the dialog are copied, with direction and start forced as for
        // the first document, so each later replaceAll covers the whole text.
        args = view->searchArguments();
        args.direction = vlm::SearchDirection::Forward;
        args.start = vlm::SearchStart::TextStartEnd;
      } else {
        count = std::max(0, view->replaceAll(args, vlm::ReplaceBounds::AllText));
      }
    }
    counts.total += count;
    // Example: replacement counts of 3, 0 and 5 give total 8, changed 2 and visited 3.
    counts.changed += count > 0 ? 1 : 0;
    ++counts.visited;
    StrStoreW name;
    const std::u16string message = replacementsMadeInText(count, document->GetName(name, kNameShortUnmarked).view());
    host.setStatusText(message, kStatusGreen);
    // A long search the user stopped, or one given up on a line, ends the run; that document's
    // text is as it was, the documents before it keep their replacements.
    const vlm::SearchRun &run = view->lastSearchRun();
    if (run.gaveUpLine >= 0) {
      cancelled = true;
      host.setStatusText(vlm::searchGaveUpText(run.gaveUpLine) + u" (" +
                             std::u16string(document->GetName(name, kNameShortUnmarked).view()) + u")",
                         kStatusRedBeep);
      break;
    }
    // The dialog's cancel is checked only after the status line, so the first document's result is
    // still reported.
    if (cancelled || run.cancelled) {
      cancelled = true;
      host.setStatusText(u"Replace in all open documents cancelled.", kStatusGreen);
      break;
    }
    if (host.interfaceFlags3() & kIfaceDisplayContinueMessage) {
      int answer;
      if (i < n - 1)
        answer = ShowTaskDialog(host.dialogOwner(), (message + u"\n\nContinue to next document?").c_str(),
                                u"Velmora: Continue to Next Document?", kYesNoQuestion, u"Continue to next document?",
                                &extras);
      else
        answer = ShowTaskDialog(host.dialogOwner(), message.c_str(), u"Velmora: Last Document Replace Results",
                                kInformation, u"Last document replace results...", &extras);
      if (!(extras.flags & ZRTD_VERIFY_CHECKED))
        host.interfaceFlags3() &= ~kIfaceDisplayContinueMessage;
      // No ends the loop like a finish, not a cancel, so the summary is still shown.
      if (answer == kIdNo)
        break;
    }
  }

  std::optional<std::u16string> summary;
  if (!cancelled) {
    summary = replaceAllOpenSummary(counts);
    host.showSummary(*summary, u"The replace results are...");
  }
  // The start document is selected again in every case, including after a cancel.
  if (startDocument)
    host.reselect(startDocument);
  return summary;
}
