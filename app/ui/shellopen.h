// Handing documents and addresses to the desktop, and the addresses of the maker's online help
// and feedback pages. Only http, https and mailto addresses and existing local files that are
// not executable (and folders) are opened; nothing is ever run.
#pragma once

#include "platform/qt/http/makerwebsite.h"

#include <string>

class QWidget;

// Trims the text; flags bit 1 puts "file://" in front unless it already starts with it (any
// case). Opens the address or local file through the desktop. On failure an error box names
// the text and false comes back; a null or empty text gives false and shows nothing.
bool openDocument(QWidget *owner, const char16_t *text, unsigned flags);

// The help page address: help.php?m=<page>&h=<topic>&v=12.0110+Lite (topic and version form-
// encoded). Empty for a negative page or an empty topic.
std::u16string helpPageAddress(int page, const std::u16string &topic);
// The feedback form address: ...?s=Feedback&v=12.0110+Lite.
std::u16string feedbackFormAddress();

// Opens the help page through the engine's help display when it is bound, else the desktop;
// false for a negative page or an empty topic, else true.
bool openHelpPage(int page, const char16_t *topic);
void openFeedbackForm();
