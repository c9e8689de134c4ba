// The full update check's reply: one instruction per line, matched at the line's start without
// regard to case. Messages, a question whose No skips the next line, an address to open, and
// the extras (footers, instruction, expandable text) of the dialogs that follow.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class ZRTDInfo;

// What a reply makes happen; the program's own shows task dialogs and asks the engine to open
// addresses, a test records.
class UpdateReplyActions {
public:
  virtual ~UpdateReplyActions() = default;
  // The engine is told a reply is being read (VLMSetInteger3 16017, 16) when it is bound.
  virtual void replyStarts() {}
  // ShowTaskDialog; the pressed button.
  virtual int showDialog(QWidget* owner, const std::u16string& content, const char16_t* caption, unsigned type,
                         const char16_t* instruction, ZRTDInfo& extras);
  // Shows the dialog and calls answered with the pressed button: at once through showDialog, or
  // later for a dialog that waits for the user without holding the program (the extras are read
  // before this returns).
  virtual void askDialog(QWidget* owner, const std::u16string& content, const char16_t* caption, unsigned type,
                         const char16_t* instruction, ZRTDInfo& extras, std::function<void(int button)> answered);
  // Opens an http or https address through the engine's display call when it is bound.
  virtual void openAddress(QWidget* owner, const std::u16string& url) = 0;
};

// The reply's lines (without line ends). The extras start with owner as their owner window.
// At most the first information, error and question dialog are shown (a question left out is
// answered No) and at most one address is opened. For actions whose dialogs are answered at once
// (actions is only lent).
void InterpretUpdateReply(QWidget* owner, const std::vector<std::u16string>& lines, UpdateReplyActions& actions);
// The same for actions whose dialogs are answered later: the reading goes on from the line after
// a dialog once it is answered (while owner, when given, still exists), holding actions till then.
void InterpretUpdateReply(QWidget* owner, const std::vector<std::u16string>& lines,
                          std::shared_ptr<UpdateReplyActions> actions);

// The body as UTF-8, split into lines at LF, CR LF or CR.
std::vector<std::u16string> UpdateReplyLines(const std::string& body);

// The text a line's "\n" pairs turn into line breaks.
std::u16string withLineBreaks(std::u16string text);
