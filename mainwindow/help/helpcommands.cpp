/*
 * Opens help topics and web addresses through the engine's display-help entry point, shows the
 * engine's About box and quick help, and sends the dynamic-help keyword to its online page. It
 * also times the one-off Getting Started question and builds the program information text for the
 * clipboard. Each engine call first asks UsableEngine and does nothing when it gives none.
 * AttachHelpCommands binds each of these actions to its command name on the form, so a menu or
 * toolbar item runs it by name.
 */
#include "mainwindow/help/helpcommands.h"
#include "mainwindow/help/editortyping.h"

#include "mainwindow/dynamichelp/dynamichelp.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/ui/shellopen.h"
#include "app/ui/widgethelpers.h"
#include "engine/vlmengineapi.h"
#include "foundation/text/strconv.h"
#include "platform/base/spell/hunspellversion.h"
#include "validation/engine/engineloader.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace api = vlm::engineapi;

namespace {

const char16_t* const kW3CSite = u"https://www.w3.org";
const char16_t* const kSection508Site = u"https://www.section508.gov/";
const char16_t* const kProductName = u"Velmora Lite";

// The value goes through StrStoreW's URL encoding, so the product name can stand as the Section
// 508 address's query value.
std::u16string formEncoded(const char16_t* text)
{
  StrStoreW encoded;
  encoded.urlEncode(text);
  return encoded.toU16String();
}

// Addresses on the maker's site: MakerWebSite followed by the given path.
std::u16string maker(const char16_t* path) { return std::u16string(MakerWebSite) + path; }
std::u16string w3c(const char16_t* path) { return std::u16string(kW3CSite) + path; }

// The form's native window id is the owner handle the engine's display calls take.
intptr_t mainWindow(TVLMQEForm& form) { return static_cast<intptr_t>(form.winId()); }

// A null string from the engine becomes an empty one, so a missing text appends nothing to a line.
std::u16string engineText(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

} // namespace

// Without a usable engine the topic is not opened and nothing tells the user.
void OpenHelpTopic(TVLMQEForm& form, const char16_t* topic)
{
  if (const api::EntryPoints* engine = UsableEngine())
    engine->VLMDisplayHelpW(mainWindow(form), api::kHelpTopic, topic, 0);
}

const std::vector<WebPageLink>& webPageLinks()
{
  // Built on the first call, with every address put together once; AttachHelpCommands walks this
  // list to attach one command for each entry.
  static const std::vector<WebPageLink> links = {
    {"HelpOnlineContents", maker(u"/documentation/12.0/")},
    {"HelpWebvane", maker(u"/webvane/")},
    {"HelpLinksHome", maker(u"/")},
    {"HelpLinksSupport", maker(u"/support/")},
    {"HelpLinksForum", maker(u"/VLMForum/")},
    {"HelpLinksWhatsNew", maker(u"/history/")},
    {"HelpLinksResources", maker(u"/resources/")},
    {"HelpLinksW3C", w3c(u"/")},
    {"HelpLinksSection508", std::u16string(kSection508Site) + u"?source=" + formEncoded(kProductName)},
    {"HelpLinksWCAG10", w3c(u"/TR/WAI-WEBCONTENT/")},
    {"HelpLinksWCAG20", w3c(u"/TR/WCAG20/")},
    {"HelpLinksSpecCSS", w3c(u"/Style/CSS/")},
    {"HelpLinksSpecCSS1", w3c(u"/TR/REC-CSS1")},
    {"HelpLinksSpecCSS21", w3c(u"/TR/CSS21/")},
    {"HelpLinksSpecHTML401", w3c(u"/TR/html401/")},
    {"HelpLinksSpecHTML5", w3c(u"/TR/html5/")},
    {"HelpLinksSpecXHTML10", w3c(u"/TR/xhtml1/")},
    {"HelpLinksSpecXHTML11", w3c(u"/TR/xhtml11/")},
  };
  return links;
}

void OpenWebPage(const std::u16string& address)
{
  // The application window owns it: the engine uses the owner window the editor registered.
  if (const api::EntryPoints* engine = UsableEngine())
    engine->VLMDisplayHelpW(0, api::kHelpAddress, address.c_str(), 0);
}

// Runs only once the update check has attached its command: before that, the click does nothing.
// Otherwise it triggers the item's action, so whatever handler is connected to it runs.
void HelpCheckVersionClick(TVLMQEForm& form)
{
  if (!form.CommandAttached("HelpCheckVersion"))
    return;
  if (QAction* item = form.action("HelpCheckVersion"))
    item->trigger();
}

void HelpAboutVLMClick(TVLMQEForm& form)
{
  const api::EntryPoints* engine = UsableEngine();
  // An About result of 1 runs the update check; any other result, or no engine, ends here.
  if (engine && engine->VLMDisplayMessage(mainWindow(form), api::kMessageAbout, 1) == 1)
    HelpCheckVersionClick(form);
}

void ResultsPopupQuickHelpClick(TVLMQEForm& form)
{
  if (const api::EntryPoints* engine = UsableEngine())
    engine->VLMDisplayMessage(mainWindow(form), api::kMessageQuickHelp, 0);
}

void HelpStartupTipsClick() { ShowStartupTips(0x1); }

void TidyHelpClick(TVLMQEForm& form) { OpenHelpTopic(form, u"html_tidy_tool.htm"); }

void ShowDynamicHelp(TVLMQEForm& form)
{
  // A negative kind or an empty keyword means nothing to look up. The status then says why:
  // whether dynamic help is on decides which hint is shown.
  if (form.DynamicHelpKind < 0 || form.DynamicHelpKeyword.isEmpty()) {
    if (DynamicHelpOn())
      form.SetStatusText(u"Move cursor near a recognized tag or CSS property before using dynamic help.", 18);
    else
      form.SetStatusText(u"Dyanmic Help is not on. Choose 'View->Menus->Dynamic Help' to turn it on.", 24);
    return;
  }
  // The wait message is set first, so it shows while the page opens; a failed open replaces it.
  form.SetStatusText(u"Opening dynamic help web page, please wait...", 4);
  if (!openHelpPage(form.DynamicHelpKind, form.DynamicHelpKeyword.getBuffer()))
    form.SetStatusText(u"A problem occurred opening the help page.", 2);
}

namespace {

// Only a value that parses and is positive counts; anything else gives 0, which the callers take
// as "use the constant". For example "500" gives 500 ms for both waits, while "0" or "abc" leave
// 180000 and 20000.
int testedGettingStartedWait()
{
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("VLM_TEST_GETTING_STARTED_MS", &ok);
  return ok && ms > 0 ? ms : 0;
}

} // namespace

int gettingStartedDelayMs()
{
  const int tested = testedGettingStartedWait();
  return tested ? tested : kGettingStartedDelay;
}

int gettingStartedRetryMs()
{
  const int tested = testedGettingStartedWait();
  return tested ? tested : kGettingStartedRetry;
}

void GettingStartedTimerTick(TVLMQEForm& form, QTimer& timer)
{
  // While closing, the tick neither restarts nor stops the timer, and no question is asked.
  if (formstate::closing())
    return;
  // Asked while the user works elsewhere it would go unseen; asked in the middle of a line it
  // would be in the way. Neither moment loses a key: the question never takes the keyboard.
  const EditorTypingWatch* typing = EditorTypingWatch::of(form);
  // With no typing watch on the form, only the focus decides. A retry restarts the same timer with
  // the shorter wait, so the tick comes back later.
  if (!focusIsInside(&form) || (typing && typing->typedWithin(kRecentTypingMs))) {
    timer.start(gettingStartedRetryMs());
    return;
  }
  // Stopped before the dialog opens: the question is asked at most once for this timer, and the
  // tick cannot fire again while it waits for an answer.
  timer.stop();
  ZRTDInfo extras;
  extras.setFooterInfo(u"The 'Getting Started' documentation page can be viewed at any time from the 'Help->Getting "
                       u"Started' menu option. This question is asked only once.",
                       0);
  // The program asks it by itself: shown without the keyboard, so the next Space or Return of a
  // line being typed stays in the page; the user clicks an answer.
  QPointer<TVLMQEForm> asking(&form);
  ShowTaskDialogWithoutFocus(&form, u"", u"Velmora: View Getting Started Page?", 0x10024,
                             u"Would you like to view the 'Getting Started' documentation page (recommended)?", &extras,
                             [asking](int answer) {
                               // The answer comes later through the callback: the QPointer is null
                               // if the form was destroyed meanwhile. Only Yes opens the page, and
                               // not during shutdown.
                               if (answer == IDYES && asking && !formstate::closing())
                                 OpenHelpTopic(*asking, u"getting_started.htm");
                             });
}

// A fixed internal version followed by the Qt version found at run time.
QString taskDialogLayerVersion()
{
  // Our task dialogs ship with the program: its internal version and the Qt they are drawn with.
  return QStringLiteral("12.0110 (Qt %1)").arg(QString::fromLatin1(qVersion()));
}

QString spellCheckerVersion()
{
  // The spell checker is Hunspell, linked in: its library version and its name.
  return QStringLiteral("%1 (Hunspell)").arg(QString::fromLatin1(vlm::HunspellLibraryVersion()));
}

std::u16string ProgramInfoText()
{
  std::u16string text;
  // Each entry is the label, its value and a newline.
  auto line = [&text](const char16_t* name, const std::u16string& value) {
    text += name;
    text += value;
    text += u'\n';
  };
  const api::EntryPoints* engine = UsableEngine();
  line(u"PROGRAM NAME: ", u"Velmora Lite");
  line(u"VERSIONSTRING: ", u"12.01");
  line(u"VERSIONINTERNALSTRING: ", u"12.0110");
  // Without an engine the DLL version line keeps its label with an empty value.
  line(u"DLLVERSIONSTRING: ", engine ? engineText(engine->VLMGetString3W(api::kGlobalEngineVersionText)) : u"");
  std::u16string configVersion;
  // The config version needs an engine and the run state. The form's config handle is used when it
  // has one; otherwise the configuration is loaded here.
  if (engine && prg && prg->runState) {
    int32_t configuration = formstate::configHandle();
    // Any exception from loading the configuration becomes -1, which leaves VLMCFGVERSION empty
    // instead of ending the whole text.
    try {
      if (configuration < 0)
        configuration = loadDLLConfig(*prg->runState);
    } catch (...) {
      configuration = -1;
    }
    if (configuration >= 0)
      configVersion = engineText(engine->VLMGetStringW(configuration, api::kTextConfigVersion));
  }
  line(u"VLMCFGVERSION: ", configVersion);
  StrStoreW date, time;
  formatDate(date, nullptr);
  formatTime(time, nullptr);
  line(u"DATE: ", date.toU16String());
  line(u"TIME: ", time.toU16String());
  line(u"EUREKALOG: ", u"NO");
  const bool portable = prg && prg->isPortable;
  line(u"PORTABLE MODE: ", portable ? u"true" : u"false");
  // The INI path line exists only in portable mode.
  if (portable)
    line(u"PORTABLE INI FILE: ", prg->iniFilePath.toU16String());
  line(u"TAdvTaskDialog: v", taskDialogLayerVersion().toStdU16String());
  const QString spelling = spellCheckerVersion();
  // The spell checker line is left out when its version text is empty.
  if (!spelling.isEmpty())
    line(u"Addict: v", spelling.toStdU16String());
  volatileclass* state = prg ? prg->runState : nullptr;
  // The advanced part is written label by label. A missing prg or run state gives an empty value
  // but keeps the label.
  text += u"\n--- ADVANCED ---\nAPP DATA FOLDER: ";
  text += prg ? prg->dataFolder.toU16String() : u"";
  text += u"\nDOC FOLDER: ";
  text += state ? state->documentationFolder.toU16String() : u"";
  text += u"\nINSTALL FOLDER: ";
  text += prg ? prg->programFolder.toU16String() : u"";
  text += u"\nWINDOWS TEMP FOLDER: ";
  text += state ? state->tempFolder.toU16String() : u"";
  text += u"\nMESSAGEWINDOWNAME: ";
  // When no message window name is set, the default name is reported.
  text += state && state->messageWindowName ? state->messageWindowName->toU16String()
                                            : std::u16string(u"VLM Editor Message Window");
  text += u'\n';
  return text;
}

void CopyProgramInfoToClipboardClick(TVLMQEForm& form)
{
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(ProgramInfoText()));
  form.ShowUserMessage(u"Program information that may be helpful with troubleshooting has been copied to the Windows "
                       u"clipboard.\n\nYou can now paste this information into emails or messages that you send to "
                       u"Corvanel LLC.",
                       u"Velmora: Information Copied", nullptr, u"Program information has been copied.", 2);
}

// The commands hold a raw pointer to the form, so they rely on the form outliving them.
void AttachHelpCommands(TVLMQEForm& form)
{
  TVLMQEForm* f = &form;
  // topic makes a command that opens one named page: Contents and Getting Started open the same
  // page.
  auto topic = [f](const char16_t* name) { return [f, name] { OpenHelpTopic(*f, name); }; };
  form.AttachCommand("HelpContents", topic(u"getting_started.htm"));
  form.AttachCommand("HelpGettingStarted", topic(u"getting_started.htm"));
  form.AttachCommand("HelpWithTools", topic(u"tools.htm"));
  // Each command keeps its own copy of its address.
  for (const WebPageLink& link : webPageLinks())
    form.AttachCommand(link.command, [address = link.address] { OpenWebPage(address); });
  form.AttachCommand("HelpAboutVLM", [f] { HelpAboutVLMClick(*f); });
  form.AttachCommand("ResultsPopupQuickHelp", [f] { ResultsPopupQuickHelpClick(*f); });
  form.AttachCommand("HelpStartupTips", [] { HelpStartupTipsClick(); });
  form.AttachCommand("CopyProgramInfoToClipboard", [f] { CopyProgramInfoToClipboardClick(*f); });
  // By name: the Pretty Print and Fix drop-down's Help item runs it whether the drop-down is
  // built before or after this.
  form.AttachCommand("TidyHelp", [f] { TidyHelpClick(*f); });
}
