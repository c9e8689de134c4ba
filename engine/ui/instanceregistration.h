// Makes an engine window findable by another process of the same user while it is open: a
// local socket in $XDG_RUNTIME_DIR/velmora-lite/ (mode 0700) named from window class and title.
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

  // The socket's file name: the class, ".", and the first 16 hexadecimal digits (lower case)
  // of the SHA-256 of the title's UTF-8. A finder looking for "any title" lists the folder for
  // names starting with the class and ".".
  static QString socketName(const QString& windowClass, const QString& title);

 private:
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vlmengine
