// TOpenFromWebForm: asks for an address and the request settings (agent, language,
// credentials, HTTP version), keeps five history lists, and builds the web request.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;
class StringArrayStoreW;
class interfaceclass;
class fileinfoextraclass;

// Dialog mode bits.
inline constexpr uint32_t kOpenFromWebModeOpen = 0x2;
inline constexpr uint32_t kOpenFromWebModePasswordSecurity = 0x4;
// "Flags40" and "Flags4" bits the dialog reads or toggles.
inline constexpr uint32_t kFlags40UseCredentials = 0x80000;
inline constexpr uint32_t kFlags4DefaultHttp11 = 0x20000000;
inline constexpr uint32_t kTipRememberPasswords = 0x2000;

// The agent list's version once it holds every agent the program adds.
inline constexpr int kAgentListVersion = 110110;

// Loads the five lists of ui from the settings store and fills and upgrades the agent and
// language lists as on first use (saving the agent list when it was upgraded).
void LoadOpenFromWebLists(interfaceclass &ui);

// Whether the dialog is open (the start-up question waits meanwhile).
bool OpenFromWebDialogVisible();

class TOpenFromWebForm : public QDialog {
  Q_OBJECT
public:
  explicit TOpenFromWebForm(QWidget *owner);
  ~TOpenFromWebForm() override;

  QComboBox *URLCombo = nullptr;
  QComboBox *AgentCombo = nullptr;
  QComboBox *LangCombo = nullptr;
  QComboBox *UsernameCombo = nullptr;
  QComboBox *PasswordCombo = nullptr;
  QLineEdit *PasswordEdit = nullptr;
  QCheckBox *UseUPCheckBox = nullptr;
  QCheckBox *HTTP11CheckBox = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
  QToolButton *AgentHelpButton = nullptr;
  QToolButton *LangHelpButton = nullptr;
  QPushButton *OptionsBtn = nullptr;
  QMenu *OptionsMenu = nullptr;
  QAction *CloseProgressWhenDone = nullptr;
  QAction *DefaultToHTTP11 = nullptr;
  QAction *KeepProgressOnTop = nullptr;
  QAction *ProgressSeparator = nullptr;
  QAction *DeletePasswords = nullptr;
  QAction *ProxyOptions = nullptr;
  QAction *HelpItem = nullptr;

  uint32_t mode = 0;

  void FormShow();
  void OKBtnClick();
  void UseUPCheckBoxClick();
  void AgentHelpButtonClick();
  void LangHelpButtonClick();
  void OpenFromWebOptionsSubmenuPopup();
  void DeleteFromRegistryBtnClick();
  void OpenFromWebEditViewProxyOptionsClick();
  void OpenFromWebHelpClick();
  // A new request from the dialog's fields (owned by the caller).
  fileinfoextraclass *BuildRequest();

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  void fillCredentials();
  void toggleFlags4(uint32_t bit, bool on);
  QLabel *usernameLabel_ = nullptr;
  QLabel *passwordLabel_ = nullptr;
};
