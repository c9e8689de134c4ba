/*
 * Runs dropped files one by one through the processing tool, the validator or both, and reaches
 * the main window only through the DropRunServices callbacks; an empty callback is skipped. A
 * file-scope flag marks a run in progress. RunScope sets that flag on entry and clears it, ending
 * the busy state too, on every return or break. For each file, the status item gets a "[i<>n]
 * name" text and the current path is set before the tool and then the validator run. A failure
 * asks whether to continue, except on the last file.
 */
#include "mainwindow/dragdrop/droprun.h"

#include "app/dialogs/taskdialog.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "app/tools/dragdroptoolform.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// Set only while a RunScope lives; OnDropFiles refuses a second run while it is true, and
// DropRunActive reports it to the drop window.
bool running = false;

constexpr unsigned kInfoForeground = 0x10040;
constexpr unsigned kErrorBox = 0x10010;
constexpr unsigned kErrorYesNo = 0x10014;

// Ends the run's state on every way out.
struct RunScope {
  DropRunServices& services;
  // Set by OnDropFiles only after beginBusy was actually called, so endBusy is never called
  // without a matching begin.
  bool busy = false;
  explicit RunScope(DropRunServices& s) : services(s) { running = true; }
  ~RunScope()
  {
    if (busy && services.endBusy)
      services.endBusy();
    running = false;
  }
};

// The failure report of one step: on the last file a plain error, else the question whether to
// go on. True: go on.
bool reportFailure(DropRunServices& services, const std::u16string& sentence, const std::u16string& path,
                   const char16_t* caption, const char16_t* lastTitle, bool last)
{
  // For example, the tool sentence and path /a/b.html give: An error occurred attempting to use
  // the tool on the document "/a/b.html".
  std::u16string content = sentence + u" \"" + path + u"\".";
  // On the last file there is nothing left to continue with, so a plain error box is shown and
  // false ends the loop.
  if (last) {
    ShowTaskDialog(services.owner, content.c_str(), caption, kErrorBox, lastTitle, nullptr);
    return false;
  }
  content += u"\n\nDo you want to continue processing the rest of the dropped files?";
  // Any answer other than Yes returns false and the remaining files are not processed.
  return ShowTaskDialog(services.owner, content.c_str(), caption, kErrorYesNo, u"Continue processing?", nullptr) ==
         IDYES;
}

} // namespace

bool DropRunActive() { return running; }

std::u16string DropProgressText(int i, int n, const std::u16string& path)
{
  // Only '/' is searched, so the name part is what follows the last slash, or the whole path
  // without one; i 2, n 5 and "/docs/a.html" give "[2<>5] a.html".
  const size_t slash = path.rfind(u'/');
  std::u16string text(u"[");
  text.append(QString::number(i).toStdU16String());
  text.append(u"<>");
  text.append(QString::number(n).toStdU16String());
  text.append(u"] ");
  text.append(slash == std::u16string::npos ? path : path.substr(slash + 1));
  return text;
}

std::vector<std::u16string> DroppedLocalFiles(const QMimeData& data)
{
  std::vector<std::u16string> files;
  if (!data.hasUrls())
    return files;
  // Drop order is kept; addresses that are not local files and paths that are not existing regular
  // files are skipped, so a drop of folders only yields an empty list.
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile())
      continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isFile())
      files.push_back(path.toStdU16String());
  }
  return files;
}

bool OnDropFiles(const std::vector<std::u16string>& paths, DropRunServices& services)
{
  // Refused before the scope is made, so the running flag and the busy state are untouched on
  // refusal.
  if (running || paths.empty())
    return false;
  RunScope scope(services);
  if (services.beginBusy) {
    services.beginBusy();
    scope.busy = true;
  }
  // Without a config no action bit is set, which leads to the message below.
  const uint32_t actions = services.config ? services.config->Flags40 : 0;
  const bool useTool = actions & kDropUseTool;
  const bool useValidator = actions & kDropUseValidator;
  if (!useTool && !useValidator) {
    ShowTaskDialog(services.owner,
                   u"You must first choose whether you want to use the dragged and dropped file(s) with the "
                   u"validator, the default tool, or both. You can choose this from the Drag and Drop Menu.",
                   u"Velmora: Drag And Drop Action Not Specified", kInfoForeground,
                   u"Need to specify drag and drop action.", nullptr);
    // True: the drop was taken but nothing ran; the scope still ends the busy state.
    return true;
  }
  // Only the tool action asks first, and only when the tools option asks for it; any dialog result
  // other than 1 cancels the whole run before any file is touched.
  if (useTool && services.tools && (services.tools->flags & kToolsAskOnDrop) && services.toolDialog &&
      services.toolDialog() != 1)
    return true;

  // Kept to be put back after the run when no validation ran.
  const std::u16string savedStatus = services.statusItemText ? services.statusItemText() : std::u16string();
  const int n = static_cast<int>(paths.size());
  // i counts from 1 because it is shown in the progress text and compared with n to find the last
  // file.
  for (int i = 1; i <= n; ++i) {
    const std::u16string& path = paths[static_cast<size_t>(i - 1)];
    const bool last = i == n;
    if (services.setStatusItemText)
      services.setStatusItemText(DropProgressText(i, n, path));
    if (services.setCurrentPath)
      services.setCurrentPath(path);
    // With both actions on, each file goes through the tool first and then the validator.
    if (useTool && services.runTool) {
      // The tool id is read now: the dialog before the run may have changed it.
      const int32_t tool = services.tools ? services.tools->toolId : 1;
      // Only a negative result counts as a failure; zero or positive results go on without a
      // message.
      if (services.runTool(tool) < 0 &&
          !reportFailure(services, u"An error occurred attempting to use the tool on the document", path,
                         u"Velmora: Error Using Tool On Dropped File", u"Error using tool.", last))
        break;
    }
    if (useValidator && services.validate) {
      if (services.validate() < 0 &&
          !reportFailure(services, u"An error occurred attempting to validate the document", path,
                         u"Velmora: Error Using Validator On Dropped File", u"Error validating document.", last))
        break;
      // The pause comes only between validated files, never after the last, and is skipped when
      // the engine flag is nonzero; with no flag callback it is always taken, and tool-only runs
      // never pause.
      if (!last && services.pause && (!services.noPauseFlag || services.noPauseFlag() == 0))
        services.pause(kDropPauseMs);
    }
  }
  // The validator's last word (the file's counts and where its messages went, or the failure)
  // stays on the status line: the results of a dropped file are seen nowhere else.
  if (services.setStatusItemText && !(useValidator && services.validate))
    services.setStatusItemText(savedStatus);
  // Reached after the loop ends normally or through a break, but not after the early returns
  // above.
  if (services.checkOnDisk)
    services.checkOnDisk();
  return true;
}
