// The Help menu and its Links, the help topics of Tools and the toolbar, the About box and the
// engine's quick help, F1 on the dynamic-help keyword, the Getting Started question and the
// program information for support requests. Topics and web pages open through the engine.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QTimer;
class TVLMQEForm;

// A help topic of the shipped help pages, opened with the main form's window.
void OpenHelpTopic(TVLMQEForm& form, const char16_t* topic);

// One web page of the Help menu: its command and address.
struct WebPageLink {
  const char* command;
  std::u16string address;
};
// Every web page command with its address, in menu order.
const std::vector<WebPageLink>& webPageLinks();
// Opens a web page with the application window (35001 flags 0).
void OpenWebPage(const std::u16string& address);

// Help > About: the engine's About box; its Check for Updates runs HelpCheckVersionClick.
void HelpAboutVLMClick(TVLMQEForm& form);
// Help > Check for Updates: runs what the update check attaches to its item; nothing before.
void HelpCheckVersionClick(TVLMQEForm& form);
void ResultsPopupQuickHelpClick(TVLMQEForm& form);
void HelpStartupTipsClick();
// The Help item of the main toolbar's Pretty Print and Fix drop-down.
void TidyHelpClick(TVLMQEForm& form);
// F1 and the Dynamic Help button: the keyword's online help page, or why there is none.
void ShowDynamicHelp(TVLMQEForm& form);

// The first-run question about the Getting Started page; re-armed while the focus is elsewhere
// or a key was typed into an edit view a moment ago (EditorTypingWatch). It is shown without
// taking the keyboard and answered with the pointer.
inline constexpr int kGettingStartedDelay = 180000;  // ms after a first start
inline constexpr int kGettingStartedRetry = 20000;   // ms
// The two waits in use. The real-window tests bring the question early: a positive number of ms
// in VLM_TEST_GETTING_STARTED_MS stands for both; nothing else sets that variable.
int gettingStartedDelayMs();
int gettingStartedRetryMs();
void GettingStartedTimerTick(TVLMQEForm& form, QTimer& timer);

// The text Help > Copy Program Info to Clipboard puts on the clipboard.
std::u16string ProgramInfoText();
// The component versions it names: the task-dialog layer's and the spell checker's.
QString taskDialogLayerVersion();
QString spellCheckerVersion();
void CopyProgramInfoToClipboardClick(TVLMQEForm& form);

// Attaches every command above that has its item in the menus.
void AttachHelpCommands(TVLMQEForm& form);
