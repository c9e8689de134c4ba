// A wired program with its main form and a scripted loopback server, for the web tests.
#pragma once

#include "../formworld.h"

#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/web/updatecheckform.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"

#include <QCheckBox>
#include <QTimer>
#include "support/loopbackhttpserver.h"
#include "validation/web/fileinfoextraclass.h"

#include <memory>

class WebWorld : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->ApplicationEvents1Idle();
  }
  void TearDown() override
  {
    form.reset();
    FormWorld::TearDown();
  }

  // A request for url waiting for its end (synchronous mode) with a private download file.
  std::unique_ptr<fileinfoextraclass> syncRequest(const QString &url)
  {
    auto request = std::make_unique<fileinfoextraclass>();
    request->URL.setString(url.toStdU16String().c_str());
    request->localFile.setString((path("home") + "/download.txt").toStdU16String().c_str());
    request->state = kWebSynchronous;
    return request;
  }

  static QString logOf(const fileinfoextraclass &request)
  {
    auto *dialog = dynamic_cast<TUpdateCheckForm *>(request.progressDialog());
    return dialog ? dialog->logText() : QString();
  }

  QString statusText() const { return form->StatusTextStatusBarLabel->message(); }

  std::unique_ptr<TVLMQEForm> form;
};
