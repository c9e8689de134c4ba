// The hidden message window through which other starts of the program reach this one: a
// findable window of class "TVLMEditorMessageWindow" whose received command lines are queued.
#pragma once

#include "platform/qt/instance/findwindow.h"

#include <QObject>
#include <QString>

namespace vlm {
class InstanceWindow;
}

// The message window's class name, as other starts look for it.
inline constexpr const char16_t* kMessageWindowClass = u"TVLMEditorMessageWindow";

class TVLMEditorMessageWindow : public QObject {
  Q_OBJECT
public:
  // Starts listening under the caption of the run state ("msgwindow" value, else "VLM Editor
  // Message Window", then "-" and the ini-name override when there is one).
  explicit TVLMEditorMessageWindow(QObject* owner);
  ~TVLMEditorMessageWindow() override;

  QString caption() const { return caption_; }
  bool isListening() const;
  QString errorText() const;

  // Queues a received command line at the end of the command queue. Lines arriving without a
  // root object or after shut-down has begun are dropped and reported to the sender as not
  // taken, so that sender goes on by itself.
  bool WMAppCommandLine(const QString& line);

private:
  QString caption_;
  vlm::InstanceWindow* window_;
};

// The message window of this process (null until PostCreateInit creates it).
extern TVLMEditorMessageWindow* VLMEditorMessageWindow;

// The caption of the message window for a "msgwindow" value (null: none) and an ini-name
// override (null: none).
QString messageWindowCaption(const char16_t* messageWindowName, const char16_t* iniNameOverride);

// Hands a command line to the running instance's message window: "-BringToFront" for an empty
// line; relative document paths are made absolute against this process's working folder first.
// True only when the running instance acknowledged that it took the line.
bool SendToRunningInstance(const vlm::WindowRef& window, const char16_t* commandLine, int unused = 0);
