// What the dialog layer needs from the rest of the program: the run-time state, a few settings
// of the interface object and the main form. The application core installs its own host; until
// then (and in tests) a plain in-memory host serves.
#pragma once

#include "foundation/strstorew.h"

#include <QRect>

#include <cstdint>
#include <string>

class QWidget;

class DialogLayerHost {
public:
  virtual ~DialogLayerHost() = default;
  // Run-time state: start-up has finished (first idle call done).
  virtual bool startupFinished() const = 0;
  // Run-time state: the quiet-start bit 0x40 of runFlags.
  virtual bool quietStart() const = 0;
  // The main form, null while it does not exist.
  virtual QWidget *mainForm() const = 0;
  // Interface "TipFlags": show-tips bit 0x2 and the one-time notice bits.
  virtual uint32_t tipFlags() const = 0;
  virtual void setTipFlags(uint32_t flags) = 0;
  // Interface "TipCurrentIndex": index of the tip last shown (-1 before the first).
  virtual int32_t tipCurrentIndex() const = 0;
  virtual void setTipCurrentIndex(int32_t index) = 0;
  // The global placement text "TipFormPosition".
  virtual StrStoreW tipFormPosition() const = 0;
  virtual void setTipFormPosition(const StrStoreW &placement) = 0;
  // Interface "Flags5" (bit 0x100: show the splash screen).
  virtual uint32_t flags5() const = 0;
  // The main form's status line: SetStatusText with its flags (4 green; 0x100 also sets the
  // window caption).
  virtual void setStatusText(const std::u16string &text, int kind) = 0;
  // Opens an address through the validator engine's help display when the engine is loaded
  // and bound; false when it is not (the caller then opens it through the desktop).
  virtual bool displayHelpAddress(const std::u16string &url) = 0;
  // The line the caret of the main window's editor stands on, on the screen (as wide as the
  // editor); empty when there is none to be seen. Boxes the program opens by itself keep off it.
  virtual QRect caretLineOnScreen() const = 0;
};

// A host holding plain values: the default until the program installs its own, and the one
// tests fill in.
class MemoryDialogLayerHost : public DialogLayerHost {
public:
  bool started = false;
  bool quiet = false;
  QWidget *form = nullptr;
  uint32_t tips = 0x2;
  int32_t tipIndex = -1;
  StrStoreW tipPlacement;
  uint32_t interfaceFlags5 = 0;
  std::u16string lastStatusText;
  int lastStatusKind = -1;
  int statusCount = 0;
  bool engineHelpBound = false;
  std::u16string lastHelpAddress;
  QRect caretLine;

  bool startupFinished() const override { return started; }
  bool quietStart() const override { return quiet; }
  QWidget *mainForm() const override { return form; }
  uint32_t tipFlags() const override { return tips; }
  void setTipFlags(uint32_t flags) override { tips = flags; }
  int32_t tipCurrentIndex() const override { return tipIndex; }
  void setTipCurrentIndex(int32_t index) override { tipIndex = index; }
  StrStoreW tipFormPosition() const override { return tipPlacement; }
  void setTipFormPosition(const StrStoreW &placement) override { tipPlacement.setString(placement); }
  uint32_t flags5() const override { return interfaceFlags5; }
  void setStatusText(const std::u16string &text, int kind) override
  {
    lastStatusText = text;
    lastStatusKind = kind;
    ++statusCount;
  }
  bool displayHelpAddress(const std::u16string &url) override
  {
    if (!engineHelpBound)
      return false;
    lastHelpAddress = url;
    return true;
  }
  QRect caretLineOnScreen() const override { return caretLine; }
};

// The host in use: the installed one, else a process-wide MemoryDialogLayerHost.
DialogLayerHost &dialogLayerHost();
// Installs a host (not owned); null goes back to the memory host. Returns the one replaced.
DialogLayerHost *installDialogLayerHost(DialogLayerHost *host);
