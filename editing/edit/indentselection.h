// Tab, indent and unindent on a selection: they act on the selected lines as a whole.
#pragma once

// What Tab, indent and unindent do to a selection (the views' command mapping): Tab and indent
// indent the selected lines, unindent unindents them; toPreviousIndent takes the previous
// line's indentation as the step. Without a selection, and for other commands, the command stays.
int MapIndentCommand(int command, bool hasSelection, bool toPreviousIndent);
