// Links inside dialog texts. Dialog texts are plain text: a link exists only where the caller
// wrote one with taskDialogLink, never because a text holds markup such as <a href>. The marks
// are Unicode noncharacters, which no file name, server reply or engine message carries for us.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A link to url shown as label, to be put inside a footer, content or expanded text.
std::u16string taskDialogLink(std::u16string_view url, std::u16string_view label);

struct LinkedTextPiece {
  std::u16string text;  // shown text (the label of a link)
  std::u16string url;   // empty for plain text
};

// The text cut into plain pieces and links, in order. Unbalanced marks are dropped.
std::vector<LinkedTextPiece> splitLinkedText(std::u16string_view text);

// The text as it reads without links: the labels stay, the marks and addresses go.
std::u16string plainLinkedText(std::u16string_view text);

// Marks every http and https address in text as a link to itself: an address runs to white
// space, a quotation mark or the end, without one final ')', ',', '.', ':' or ';'; a bare
// scheme stays text. For texts whose addresses should be clickable (update-check replies).
std::u16string linkAddresses(std::u16string_view text);

// True for the only addresses the program hands to the desktop from a dialog: http, https and
// mailto (scheme compared ignoring case, with something after it).
bool isOpenableAddress(std::u16string_view url);
