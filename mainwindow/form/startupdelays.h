// Start-up work that waits until the first window is up and quiet.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The quick update check's web request starts this long after idle call 10: setting up the
// network stack (TLS) is no work for the start itself. Tests shorten it.
int& quickUpdateCheckDelayMs();

// A step of the run that goes a while after it is set going, once. A close holds it: while the
// close asks its questions the step does not go; when the close is called off it counts on from
// where it stood, and when the close goes on it never goes.
class DelayedStep : public QObject {
public:
  DelayedStep(QObject* parent, std::function<void()> step);

  // Counts ms from now; while held, only noted.
  void start(int ms);
  void hold();
  void release();
  // Set going and not gone yet (counting, or held with time left).
  bool waiting() const { return timer_.isActive() || left_ >= 0; }
  bool counting() const { return timer_.isActive(); }

private:
  QTimer timer_;
  std::function<void()> step_;
  int left_ = -1;  // ms still to count once released; -1: none
  bool held_ = false;
};
