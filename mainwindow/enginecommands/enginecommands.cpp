/*
 * Carries out the Options menu commands that reach the validator engine, and binds them to the
 * main form. AttachEngineCommands ties each command name to a handler that captures the form
 * pointer. It also hooks the aboutToShow signal of three submenus, so their check marks are read
 * again from the engine each time one opens. Engine flags are read and written through
 * EngineConfiguration, which loads the configuration on first need and keeps its handle in the run
 * state. While that handle is negative, most handlers do nothing. The advanced-items switch lives
 * in the interface settings word rather than in the engine.
 */
#include "mainwindow/enginecommands/enginecommands.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "engine/vlmengineapi.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <sys/stat.h>
#include <unistd.h>

namespace api = vlm::engineapi;

namespace {

// One row per checker: its menu action name, plus the engine flag group and mask. The same table
// drives the popup refresh, the click handler and the attached commands, so adding a row adds all
// three.
constexpr CheckerSwitch kCheckers[] = {
  {"OptionsEnableAccessibilityChecking", api::kFlagAccessibility, api::kMaskAccessibility},
  {"OptionsEnableCSSChecking", api::kFlagCssChecking, 1},
  {"OptionsEnableHTMLTidy", api::kFlagTidyMessages, 1},
  {"OptionsEnableJavaScript", api::kFlagScriptChecking, api::kMaskScriptChecking},
  {"OptionsEnableJSLint", api::kFlagJsLint, 1},
  {"OptionsEnableNsgmls", api::kFlagNsgmls, 1},
  {"OptionsEnablePHP", api::kFlagPhp, 1},
};

// Null when there is no program object or no interface settings. Callers then treat the advanced
// bit as clear, and toggling changes nothing.
uint32_t* flags2V45()
{
  return prg && prg->interfaceSettings ? &prg->interfaceSettings->Flags2V45 : nullptr;
}

// Empty when there is no usable engine, no configuration, or a null answer from the engine.
// Callers pass the result to LogFileExists, which shows the no-log-file notice for an empty path.
std::u16string logPath()
{
  const api::EntryPoints* engine = UsableEngine();
  const int32_t configuration = EngineConfiguration();
  if (!engine || configuration < 0)
    return {};
  const char16_t* path = engine->VLMGetStringW(configuration, api::kTextLogPath);
  return path ? std::u16string(path) : std::u16string();
}

// The engine flag is on (> 0); -1 when it could not be read (reported).
int readFlag(int32_t group, uint32_t mask)
{
  const int32_t configuration = EngineConfiguration();
  if (configuration < 0)
    return -1;
  // Folds the engine's answer into three states: 4 gives 1, 0 gives 0, and any negative gives -1.
  // Callers test for == 1, so a flag that cannot be read shows unchecked.
  const int answer = EngineGetFlag(configuration, group, mask);
  return answer < 0 ? -1 : answer > 0 ? 1 : 0;
}

// QFile::encodeName gives the local file-name bytes that lstat and unlink expect.
std::string nativePath(const std::u16string& path) { return QFile::encodeName(QString::fromStdU16String(path)).toStdString(); }

} // namespace

std::span<const CheckerSwitch> checkerSwitches() { return kCheckers; }

int32_t EngineConfiguration()
{
  volatileclass* state = prg ? prg->runState : nullptr;
  if (!state)
    return -1;
  // -1 means the configuration is not loaded yet, so it is loaded here. Any exception from the
  // load is swallowed and turned into -1. If the load leaves the handle at -1, the next call tries
  // again.
  if (state->configHandle == -1) {
    try {
      loadDLLConfig(*state);
    } catch (...) {
      return -1;
    }
  }
  return state->configHandle;
}

void OptionsValidatorEngineOptionsClick(TVLMQEForm& form)
{
  // At an idle call counter of zero the click does nothing.
  if (form.idleCallCounter() > 0)
    OpenEngineOptions(&form, api::kPageGeneral);
}

void OptionsValidatorEngineOptionsPopup(TVLMQEForm& form)
{
  // Actions the form does not have are skipped. A flag that cannot be read leaves its mark
  // cleared.
  for (const CheckerSwitch& checker : kCheckers)
    if (QAction* item = form.action(checker.item))
      item->setChecked(readFlag(checker.group, checker.mask) == 1);
}

void OptionsEnableCheckerClick(TVLMQEForm& form, const CheckerSwitch& checker)
{
  QAction* item = form.action(checker.item);
  const int32_t configuration = EngineConfiguration();
  if (!item || configuration < 0)
    return;
  // The item's checked state is sent as the wanted value. The flag is then read back, so the mark
  // shows what the engine holds, not what was clicked.
  EngineSetFlag(configuration, checker.group, checker.mask, item->isChecked() ? 1 : 0);
  item->setChecked(readFlag(checker.group, checker.mask) == 1);
}

void OptionsHTMLConfigurationEditorPopup(TVLMQEForm& form)
{
  const uint32_t* word = flags2V45();
  // With no settings word, advanced counts as off.
  const bool advanced = word && (*word & kIfaceConfigShowAdvanced);
  if (QAction* item = form.action("OptionsConfigurationShowAdvanced"))
    item->setChecked(advanced);
  // Export and Import are hidden, not just disabled, while the bit is clear.
  for (const char* name : {"OptionsConfigurationExport", "OptionsConfigurationImport"})
    if (QAction* item = form.action(name))
      item->setVisible(advanced);
}

void OptionsConfigurationShowAdvancedClick(TVLMQEForm& form)
{
  // XOR flips only the 0x4000 bit and keeps the other interface options in the word. The popup
  // then runs at once, so the mark and the Export/Import visibility follow the new state.
  if (uint32_t* word = flags2V45())
    *word ^= kIfaceConfigShowAdvanced;
  OptionsHTMLConfigurationEditorPopup(form);
}

void SettingsHTMLConfigLoad1Click(TVLMQEForm& form)
{
  const api::EntryPoints* engine = UsableEngine();
  const int32_t configuration = EngineConfiguration();
  if (!engine || configuration < 0 || !prg || !prg->runState)
    return;
  // The form's native window id parents the engine's dialog. Only a non-negative answer runs
  // OnValidatorConfigLoaded.
  if (engine->VLMHTMLConfiguration(static_cast<intptr_t>(form.winId()), configuration, api::kConfigLoadAsk) >= 0)
    OnValidatorConfigLoaded(*prg->runState);
}

void OptionsLoggingPopup(TVLMQEForm& form)
{
  if (QAction* item = form.action("OptionsLoggingEnable"))
    item->setChecked(readFlag(api::kFlagLogging, api::kMaskLogging) == 1);
}

void OptionsLoggingEnableClick(TVLMQEForm& form)
{
  // The toggle starts from the engine's flag, not from the menu mark, which may be stale. The
  // handle is known to be valid when the read succeeds.
  const int on = readFlag(api::kFlagLogging, api::kMaskLogging);
  if (on < 0)
    return;  // the failed read has been reported; nothing is sent
  EngineSetFlag(EngineConfiguration(), api::kFlagLogging, api::kMaskLogging, on ? 0 : 1);
  OptionsLoggingPopup(form);
  // The hook is optional; toggle buttons are refreshed only when one is installed.
  if (lifecycleHooks().updateToggleButtonStates)
    lifecycleHooks().updateToggleButtonStates(form);
}

int LogFileExists(TVLMQEForm& form, const char16_t* path)
{
  // A null or empty path counts as missing, so a failed logPath ends in the notice.
  if (path && *path && QFileInfo::exists(QString::fromUtf16(path)))
    return 1;
  form.ShowUserMessage(u"There is currently no log file on disk.", u"Velmora: No Log File On Disk", nullptr,
                       u"No log file.", 2);
  return 0;
}

void OptionsLoggingViewClick(TVLMQEForm& form)
{
  if (form.idleCallCounter() == 0)
    return;
  // The tip bit kTipViewLog in the tip flags word lets ShowOneTimeTip decide whether the tip still
  // shows. The tip comes before the existence check, so it can appear even when there is no log.
  ShowOneTimeTip(&form,
                 u"To enable or disable logging, go to the 'Logging' page in the Validator Engine Options. If logging "
                 u"has never been enabled, then the log file will not contain any logging information.\n\nLogging can "
                 u"be used to keep a record of validation activity in a text-based log file. The log file can include "
                 u"the number of errors and warnings generated for each document validated as well as the time and "
                 u"date of each validation (and more).",
                 formstate::tipFlagsWord(), 0, kTipViewLog);
  const std::u16string path = logPath();
  if (LogFileExists(form, path.c_str()) && form.Panes())
    form.Panes()->addNewFileTab(nullptr, path, -1, 0);
}

void OptionsLoggingDeleteClick(TVLMQEForm& form)
{
  const std::u16string path = logPath();
  if (!LogFileExists(form, path.c_str()))
    return;
  const std::u16string question = u"Are you sure you want to delete the log file?\n\n\"" + path + u"\"";
  // Only IDYES continues; any other answer keeps the file.
  if (ShowTaskDialog(&form, question.c_str(), u"Velmora: Delete Log File?", 0x10024, u"Delete log file?", nullptr) !=
      IDYES)
    return;
  if (FormPanes* panes = form.Panes()) {
    QTabBar* tabs = nullptr;
    // An open log is closed first. If the close does not return 0, for example when the user keeps
    // a modified log, nothing is deleted.
    if (fileinfoclass* open = panes->files().FindOpenDocument(path.c_str(), &tabs)) {
      if (ShowTaskDialog(&form, u"The log file is currently open in the editor. Deleting the log file will close it.",
                         u"Velmora: Log File Will Close", 0x10021, u"The log file will close when deleted.",
                         nullptr) == IDCANCEL)
        return;
      // Cancel offered; a modified log is asked about, not discarded unasked.
      if (panes->tabs().CloseFileTab(tabs, open, 0x1) != 0)
        return;
    }
  }
  // Only a regular file: the path comes from a configuration the user may load from anywhere.
  const std::string file = nativePath(path);
  struct stat info {};
  // lstat does not follow links, so a symbolic link fails S_ISREG. Short-circuiting runs unlink
  // only on a regular file, and every failure shows the same error message.
  if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || unlink(file.c_str()) != 0)
    form.ShowUserMessage(u"An error occurred while attempting to delete the log file. The log file could not be deleted.",
                         u"Velmora: Error Deleting Log File", nullptr, u"Can't delete log file.", 1);
}

// Unlike the menu click, this skips the idle-counter check and opens straight on the logging page.
void OpenEngineOptionsFromQueue(TVLMQEForm& form) { OpenEngineOptions(&form, api::kPageLogging); }

void AttachEngineCommands(TVLMQEForm& form)
{
  TVLMQEForm* f = &form;
  // Every lambda captures the form pointer, so the form must outlive its commands. Checker lambdas
  // capture a row of the static kCheckers table, which lives for the whole run.
  form.AttachCommand("OptionsValidatorEngineOptionsOpen", [f] { OptionsValidatorEngineOptionsClick(*f); });
  for (const CheckerSwitch& checker : kCheckers)
    form.AttachCommand(checker.item, [f, &checker] { OptionsEnableCheckerClick(*f, checker); });
  // These four items get empty handlers, so clicking them does nothing.
  for (const char* inert : {"OptionsValidatorEngineOptionsEditHTMLTidyProfiles",
                            "OptionsValidatorEngineOptionsEditLinkCheckerConfig",
                            "OptionsValidatorEngineOptionsEditMessageIDConfig",
                            "OptionsValidatorEngineOptionsReloadMessageIDConfig"})
    form.AttachCommand(inert, [] {});
  form.AttachCommand("OptionsConfigurationShowAdvanced", [f] { OptionsConfigurationShowAdvancedClick(*f); });
  form.AttachCommand("SettingsHTMLConfigLoad1", [f] { SettingsHTMLConfigLoad1Click(*f); });
  form.AttachCommand("OptionsLoggingEnable", [f] { OptionsLoggingEnableClick(*f); });
  form.AttachCommand("OptionsLoggingView", [f] { OptionsLoggingViewClick(*f); });
  // View Validation Log runs the same handler as Options > Logging > View.
  form.AttachCommand("ViewViewValidationLog", [f] { OptionsLoggingViewClick(*f); });
  form.AttachCommand("OptionsLoggingDelete", [f] { OptionsLoggingDeleteClick(*f); });
  // The connection uses the form as its context object, so Qt drops it when the form is destroyed.
  // A menu the form lacks is skipped.
  auto onOpen = [f](const char* menuName, void (*popup)(TVLMQEForm&)) {
    if (QMenu* menu = f->menu(menuName))
      QObject::connect(menu, &QMenu::aboutToShow, f, [f, popup] { popup(*f); });
  };
  onOpen("OptionsValidatorEngineOptions", OptionsValidatorEngineOptionsPopup);
  onOpen("OptionsConfigurationEditor", OptionsHTMLConfigurationEditorPopup);
  onOpen("OptionsLogging", OptionsLoggingPopup);
  // Run once at attach time, so Export/Import visibility matches the setting before the submenu
  // first opens.
  OptionsHTMLConfigurationEditorPopup(form);
}
