// Dynamic help on the main form: once a second the keyword nearest to the caret is looked up
// and shown on the menu bar's Dynamic Help button, which F1 opens. The option is the interface
// word "Flags5" bit 0x1000.
#pragma once

#include "mainwindow/dynamichelp/helpkeyword.h"

#include <cstdint>

class TVLMQEForm;

inline constexpr uint32_t kIfaceDynamicHelp = 0x1000;  // "Flags5"
inline constexpr int kDynamicHelpInterval = 1000;      // ms

// The lookups the timer uses: the engine's, with the configuration handle made when missing.
// Tests may replace them (and put them back).
HelpLookups& dynamicHelpLookups();

bool DynamicHelpOn();
// The button and its separator at the menu bar's end (FinishStartup step 4).
void BuildDynamicHelpButton(TVLMQEForm& form);
// The button follows the option; the timer runs while it is on, else keyword and kind are forgotten.
void StartDynamicHelp(TVLMQEForm& form);
void ShowDynamicHelpButton(TVLMQEForm& form);
void UpdateDynamicHelpCaption(TVLMQEForm& form);
void DynamicHelpTimerTick(TVLMQEForm& form);
// View > Menus > Dynamic Help.
void ViewMenusDynamicHelpClick(TVLMQEForm& form);
// The toggle's check mark, the button's click and F1 (a window-level action, so it works while the
// button is hidden).
void AttachDynamicHelp(TVLMQEForm& form);
