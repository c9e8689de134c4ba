// Makes an engine window findable by another process of the same user while it is open: a
// local socket in the instance finder's folder (runtimeFolder(), mode 0700) named
// from window class and title.
#pragma once

#include <QString>
#include <memory>

class QLocalServer;
class QWidget;

namespace vlmengine {

class InstanceRegistration {
 public:
  // Registers `window` under `windowClass` and `title`; a connection brings it forward.
  InstanceRegistration(const QString& windowClass, const QString& title, QWidget* window);
  ~InstanceRegistration();
  InstanceRegistration(const InstanceRegistration&) = delete;
  InstanceRegistration& operator=(const InstanceRegistration&) = delete;

  bool active() const;
  QString socketPath() const;

  // The socket's file name, by the rule the editor's instance finder uses: the class's UTF-8
  // with every byte other than A-Z, a-z, 0-9, '_' and '-' written as '%' and two upper-case
  // hexadecimal digits, then '.', then the first 16 lower-case hexadecimal digits of the SHA-256
  // of the title's UTF-8. Any hand-over text received brings the window forward
  // and is acknowledged ('A'); a bare connection (a liveness probe) changes nothing.
  static QString socketName(const QString& windowClass, const QString& title);

 private:
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vlmengine
