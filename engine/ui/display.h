// The engine's display calls: help topics and addresses, the About box and the quick help, and
// the configuration-file picker.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace vlmengine {

// The owner for an engine window: the window with native id `window`, else the owner window the
// editor registered (16008), else none. Null without a widget application.
QWidget* ownerWidget(intptr_t window);
bool haveWidgetApplication();

// 35001: an http, https or mailto address; with flag 16 an existing local file that is not
// executable. 35002: a help topic file name ("getting_started.htm") of the shipped help pages.
// Other addresses, schemes and topic names are refused (-3); a missing topic is -6.
int32_t displayHelp(intptr_t window, int32_t code, const char16_t* text, int32_t flags);

// 34001 the About box (flag 1 offers "Check for Updates", which answers 1); 34000 the quick help.
int32_t displayMessage(intptr_t window, int32_t code, int32_t flags);

// Asks for a configuration file to load; empty when the user cancels.
QString askConfigurationFile(intptr_t window, const QString& current);

}  // namespace vlmengine
