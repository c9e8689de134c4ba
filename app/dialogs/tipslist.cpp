// The texts of the tips dialog, one help note per tip.
#include "app/dialogs/tipform.h"

// Returns the tip texts the tips dialog pages through, built once on the first call and kept for
// the program's life. Each entry is one tip, with paragraphs split by a blank line;
// TZRTipForm::setText turns its line breaks into newlines and puts one newline in front. The list
// ends with an empty text: setupTipsMode counts tips only up to the first empty one. Here that
// gives 29 tips, so the title reads "Tip #1 of 29" to "Tip #29 of 29". Next from index 28 wraps
// back to 0, and a stored index of 29 or more is clamped to 28.
const std::vector<std::u16string> &startupTips()
{
  // Adjacent string literals join into one element, so a tip spread over several lines stays one
  // tip, and only a comma starts the next one. A missing comma would merge two tips, and a stray
  // one would split a tip in two. Adding or removing a tip changes the count and the numbers in
  // the titles. It can also move the tip that a stored index points at.
  static const std::vector<std::u16string> tips = {
      u"Document tabs can be put in a different order by dragging them with the mouse.\n\n"
      u"Clicking a tab with the middle mouse button closes that document.",
      u"Velmora Lite can become the editor for web documents on your system.\n\n"
      u"Add the file associations from the Options dialog, and the Edit and Validate commands appear for "
      u"HTML, style sheets, scripts and server pages.",
      u"The message window shows the full text of the validator message selected in the results list.\n\n"
      u"Use it for long messages that do not fit into the list's column.",
      u"Ctrl+M jumps from a tag to its matching start or end tag.",
      u"Set a bookmark on the current line with Shift+Ctrl and a digit from 0 to 9.\n\n"
      u"Ctrl and the same digit jumps back to it later.",
      u"F6 validates the current document.\n\nAlt+F6 validates all open documents and sums up the results.",
      u"The quick tools change a whole document in one step: quick lowercase turns tag and attribute "
      u"names into lower case, quick quote puts quotation marks around attribute values.",
      u"The validator engine has many options: which checks to run, which messages to show, how to treat "
      u"the different HTML and XHTML versions, and more.\n\nOpen them from the Options menu.",
      u"An unwanted validator message can be turned off or given another type (error, warning or "
      u"comment) with the results list's pop-up menu.\n\nRight-click the message to open it.",
      u"Ctrl+G goes to a line and character of the current document.",
      u"The validator messages of a document can be copied to the clipboard, for example to paste them into "
      u"an e-mail or a report.",
      u"Pretty Print/Fix (Ctrl+F12) tidies a document's layout and repairs common faults.\n\n"
      u"Ctrl+F11 opens its dialog, where you choose what it changes.",
      u"Hold down the Alt key while dragging the mouse to select a block (a column of text) instead of whole "
      u"lines.",
      u"F11 switches full-screen editing on and off.\n\nSplit view shows both editor panes at the same "
      u"time, each with its own document.",
      u"The tag, CSS, JavaScript and PHP inserters put ready-made pieces of code into the document.\n\n"
      u"Switch them on from the View menu; each is a toolbar of its own.",
      u"Special comments in a document make the validator ignore a section of it, for example generated "
      u"code that you cannot change.",
      u"Check for Updates in the Help menu tells you whether a newer version is available.",
      u"The validator can check a whole list of links read from a text file, one address per line.",
      u"The link filters of the engine options decide which links the link checker follows and which it "
      u"skips.",
      u"PHP code can be checked for syntax errors when PHP is installed on your system.",
      u"The Tools menu validates a document against a DTD of your choice instead of the one its doctype "
      u"names.",
      u"Drag files from the file manager onto the editor to open them.",
      u"The engine options can be exported to a file and imported again, for example to use the same "
      u"settings on another computer.",
      u"Spell checking uses the dictionaries installed on your system.\n\nInstall further dictionaries "
      u"through your system's package manager to check other languages.",
      u"Ctrl+Tab and Shift+Ctrl+Tab move to the next and previous open document.",
      u"A click with the middle mouse button on a document tab closes it, just like File > Close.",
      u"The back and forward buttons of a mouse that has them work in the editor too.",
      u"Alt+Down and Alt+Up jump to the next and previous validator message.",
      u"F4 repeats the last text command, such as the last tag inserted.",
      u"",
  };
  // The vector is a function-local static, so a form can keep this address in its tips pointer for
  // as long as it lives.
  return tips;
}
