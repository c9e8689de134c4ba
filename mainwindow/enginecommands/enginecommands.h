// The Options menu's reach into the validator engine: its options dialog, quick switches for
// the optional checkers, the configuration editor's items and the validation log. Every command
// makes the engine's configuration handle first when there is none.
#pragma once

#include <cstdint>
#include <span>

class TVLMQEForm;

// Interface option bit ("Flags2V45"): the configuration editor shows its advanced items.
inline constexpr uint32_t kIfaceConfigShowAdvanced = 0x4000;
// "TipFlags" bit of the one-time tip shown before the log opens.
inline constexpr uint32_t kTipViewLog = 0x80;

// A checker switch of Options > Validator Engine Options: its item and engine flag.
struct CheckerSwitch {
  const char* item;
  int32_t group;
  uint32_t mask;
};
std::span<const CheckerSwitch> checkerSwitches();

// The configuration handle, made when it is still missing; negative when there is none.
int32_t EngineConfiguration();

void OptionsValidatorEngineOptionsClick(TVLMQEForm& form);
// The submenu opens: each checker's check mark shows the engine's flag.
void OptionsValidatorEngineOptionsPopup(TVLMQEForm& form);
// A checker item was clicked: the engine gets its state after the click.
void OptionsEnableCheckerClick(TVLMQEForm& form, const CheckerSwitch& checker);

void OptionsHTMLConfigurationEditorPopup(TVLMQEForm& form);
void OptionsConfigurationShowAdvancedClick(TVLMQEForm& form);
void SettingsHTMLConfigLoad1Click(TVLMQEForm& form);

void OptionsLoggingPopup(TVLMQEForm& form);
void OptionsLoggingEnableClick(TVLMQEForm& form);
void OptionsLoggingViewClick(TVLMQEForm& form);
void OptionsLoggingDeleteClick(TVLMQEForm& form);
// 1 when the log file exists; otherwise the no-log-file notice and 0.
int LogFileExists(TVLMQEForm& form, const char16_t* path);

// The queued "-1": the engine's options on their logging page.
void OpenEngineOptionsFromQueue(TVLMQEForm& form);

void AttachEngineCommands(TVLMQEForm& form);
