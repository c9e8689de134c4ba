// The application's idle event: one call each time the event loop is about to wait after it
// has done work, in the main loop and in every modal loop alike. Nothing runs while the loop
// sleeps, so an idle program uses no processor time; a timer's event counts as work.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class IdleDriver : public QObject {
  Q_OBJECT
public:
  // Watches the event dispatcher of the calling (user-interface) thread.
  explicit IdleDriver(std::function<void()> onIdle, QObject* parent = nullptr);
  ~IdleDriver() override;

  // How many idle calls were made.
  uint64_t calls() const { return calls_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void aboutToBlock();

  std::function<void()> onIdle_;
  uint64_t events_ = 1;  // events delivered; starts ahead so the first wait gives an idle call
  uint64_t eventsAtLastIdle_ = 0;
  uint64_t calls_ = 0;
};
