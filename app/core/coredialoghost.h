// The dialog layer's view of the program: the run-time state and interface settings of the root
// object, the main form and its status line. Installed by WinMain for the whole run.
#pragma once

#include "app/dialogs/dialoghost.h"

class CoreDialogLayerHost : public DialogLayerHost {
public:
  bool startupFinished() const override;
  bool quietStart() const override;
  QWidget* mainForm() const override;
  uint32_t tipFlags() const override;
  void setTipFlags(uint32_t flags) override;
  int32_t tipCurrentIndex() const override;
  void setTipCurrentIndex(int32_t index) override;
  StrStoreW tipFormPosition() const override;
  void setTipFormPosition(const StrStoreW& placement) override;
  uint32_t flags5() const override;
  void setStatusText(const std::u16string& text, int kind) override;
  bool displayHelpAddress(const std::u16string& url) override;
  QRect caretLineOnScreen() const override;
};
