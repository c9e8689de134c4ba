// TUpdateCheckForm: the non-modal window that goes with one HTTP transfer: what is fetched, a
// busy bar, the log of the conversation, and Cancel and Close. When the transfer ends it shows
// "DONE" and stays for reading or closes itself. A closed dialog is parked in the run state's
// list and deleted later from the idle loop.
#pragma once

#include "foundation/pointerarraymanager.h"
#include "validation/web/fileinfoextraclass.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
namespace vlm {
class EditDocument;
class EditView;
} // namespace vlm

// "Flags4" bits the dialog reads and writes.
inline constexpr uint32_t kFlags4AutoCloseProgress = 0x8;
inline constexpr uint32_t kFlags4KeepProgressOnTop = 0x200000;

class TUpdateCheckForm : public QDialog, public WebFetchProgress {
  Q_OBJECT
public:
  explicit TUpdateCheckForm(QWidget *owner);
  ~TUpdateCheckForm() override;

  QLabel *MainLabel = nullptr;
  QProgressBar *AdvProgressBar1 = nullptr;
  vlm::EditView *ProgressEdit = nullptr;
  QWidget *BottomPanel = nullptr;
  QCheckBox *AutoCloseCheckBox = nullptr;
  QCheckBox *KeepOnTopCheckBox = nullptr;
  QPushButton *CloseBtn = nullptr;
  QPushButton *CancelBtn = nullptr;

  PointerArrayManagerT<QWidget> *finishedDialogs = nullptr;  // set by the fetch
  fileinfoextraclass *request = nullptr;                     // not owned
  bool done = false;
  bool keepOnTop = false;

  // WebFetchProgress
  QWidget *widget() override { return this; }
  void AddLogLine(const QString &line) override;
  void MarkDone() override;
  void Completed() override;
  void forgetRequest() override { request = nullptr; }

  void FormShow();
  void CancelBtnClick();
  void CloseBtnClick();
  void AutoCloseCheckBoxClick();
  void KeepOnTopCheckBoxClick();
  QString logText() const;

signals:
  // The transfer's end has been handled (Completed): the dialog is done, and closed or left open.
  void transferOver();

protected:
  // Escape in the log cancels or closes as it does anywhere else in the dialog.
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

private:
  bool synchronous() const { return request && (request->state & kWebSynchronous); }
  void savePlacement();
  vlm::EditDocument *log_ = nullptr;
};
