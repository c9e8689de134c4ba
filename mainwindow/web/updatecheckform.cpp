// The HTTP progress dialog.
#include "mainwindow/web/updatecheckform.h"

#include "app/core/prgclass.h"
#include "app/instance/windowfront.h"
#include "app/settings/interfaceclass.h"
#include "app/ui/placement.h"
#include "app/ui/widgethelpers.h"
#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The constructor lays the dialog out from top to bottom: the label, the busy bar, the log view
// with stretch 1 so it takes any extra height, and a bottom row with the two check boxes next to
// Close and Cancel. Close is the default button from the start, and FormShow keeps it disabled
// until the transfer is done.
TUpdateCheckForm::TUpdateCheckForm(QWidget *owner) : QDialog(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setMinimumSize(500, 250);
  resize(640, 360);
  auto *layout = new QVBoxLayout(this);
  MainLabel = new QLabel(this);
  MainLabel->setTextFormat(Qt::PlainText);
  AdvProgressBar1 = new QProgressBar(this);
  // A range of 0 to 0 turns the bar into an endless busy bar, and MarkDone later changes it to a
  // full 0 to 100 bar.
  AdvProgressBar1->setRange(0, 0);  // moving while running
  AdvProgressBar1->setTextVisible(false);
  log_ = new vlm::EditDocument(this);
  ProgressEdit = new vlm::EditView(this);
  BottomPanel = new QWidget(this);
  auto *bottom = new QHBoxLayout(BottomPanel);
  bottom->setContentsMargins(0, 0, 0, 0);
  auto *checks = new QVBoxLayout;
  AutoCloseCheckBox = new QCheckBox(QStringLiteral("&Automatically close this dialog when done"), BottomPanel);
  KeepOnTopCheckBox = new QCheckBox(QStringLiteral("&Keep window on top"), BottomPanel);
  checks->addWidget(AutoCloseCheckBox);
  checks->addWidget(KeepOnTopCheckBox);
  bottom->addLayout(checks, 1);
  CloseBtn = new QPushButton(QStringLiteral("Close"), BottomPanel);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), BottomPanel);
  CloseBtn->setDefault(true);
  bottom->addWidget(CloseBtn);
  bottom->addWidget(CancelBtn);
  layout->addWidget(MainLabel);
  layout->addWidget(AdvProgressBar1);
  layout->addWidget(ProgressEdit, 1);
  layout->addWidget(BottomPanel);

  // The log view takes Escape for its own (it ends a selection): the dialog's comes first.
  ProgressEdit->installEventFilter(this);
  connect(CloseBtn, &QPushButton::clicked, this, &TUpdateCheckForm::CloseBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TUpdateCheckForm::CancelBtnClick);
  connect(AutoCloseCheckBox, &QCheckBox::clicked, this, &TUpdateCheckForm::AutoCloseCheckBoxClick);
  connect(KeepOnTopCheckBox, &QCheckBox::clicked, this, &TUpdateCheckForm::KeepOnTopCheckBoxClick);

  // With no program object or no interface settings, no saved placement is restored and keepOnTop
  // stays false.
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  if (ui)
    restoreFormPlacement(ui->OpenFromWebProgressFormPosition, this);
  SetVistaFonts(this);
  // keepOnTop is read from the settings bit only here. After that, only the check box changes it,
  // and FormShow copies it back into the box.
  keepOnTop = ui && (ui->Flags4 & kFlags4KeepProgressOnTop);
}

// A transfer still linked to this dialog is aborted when the dialog goes. The progressDialog check
// skips a request that now reports to another dialog, and forgetRequest has made request null when
// the transfer let go first.
TUpdateCheckForm::~TUpdateCheckForm()
{
  if (request && request->progressDialog() == this)
    request->Abort();
}

void TUpdateCheckForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
}

// FormShow runs on every show. The button states follow done, and the log view is set up as a
// progress view that shows line numbers only. A synchronous transfer hides and disables both check
// boxes. The auto-close box is read again from the shared Flags4 bit each time.
void TUpdateCheckForm::FormShow()
{
  CancelBtn->setEnabled(!done);
  CloseBtn->setEnabled(done);
  SetupEditView(ProgressEdit, kEditViewProgress);
  vlm::GutterSettings gutter;  // line numbers only
  gutter.lineNumbers = true;
  ProgressEdit->applyGutter(gutter);
  // The log document is attached only when the view shows a different one, so showing the dialog
  // again does not attach the same log twice. AddLogLine makes the same check.
  if (ProgressEdit->document() != log_)
    ProgressEdit->attachDocument(log_);
  log_->setReadOnly(true);
  if (synchronous()) {
    AutoCloseCheckBox->hide();
    AutoCloseCheckBox->setEnabled(false);
    KeepOnTopCheckBox->hide();
    KeepOnTopCheckBox->setEnabled(false);
  } else {
    KeepOnTopCheckBox->setChecked(keepOnTop);
  }
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  AutoCloseCheckBox->setChecked(ui && (ui->Flags4 & kFlags4AutoCloseProgress));
}

// Each time the dialog becomes the active window, the auto-close box is read again from Flags4,
// because that bit is a shared setting that any progress dialog's check box writes.
void TUpdateCheckForm::changeEvent(QEvent *event)
{
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
    AutoCloseCheckBox->setChecked(ui && (ui->Flags4 & kFlags4AutoCloseProgress));
  }
}

// The log is writable only for the moment a line is added. The caret then moves to the end of the
// text and the view scrolls there, so the newest line stays in sight.
void TUpdateCheckForm::AddLogLine(const QString &line)
{
  if (ProgressEdit->document() != log_)
    ProgressEdit->attachDocument(log_);
  log_->setReadOnly(false);
  log_->appendLine(line.toStdU16String());
  log_->setReadOnly(true);
  // The caret offset is the length of the log in UTF-16 units, cast to int.
  ProgressEdit->setCaretOffset(static_cast<int>(log_->text().size()));
  ProgressEdit->scrollToCaret();
}

QString TUpdateCheckForm::logText() const { return QString::fromStdU16String(log_->text()); }

// MarkDone acts only once, and a second call returns at once. A negative request result counts as
// a failure. For example, a label reading "Fetching x" becomes "Fetching x FAILED" when the result
// is -1, and "Fetching x DONE" when it is 0.
void TUpdateCheckForm::MarkDone()
{
  if (done)
    return;
  done = true;
  log_->setReadOnly(true);
  CancelBtn->setEnabled(false);
  CloseBtn->setEnabled(true);
  CloseBtn->setDefault(true);
  CloseBtn->setVisible(true);
  CloseBtn->setFocus();
  // A transfer that failed does not say it is done: its label says so as its box does.
  const bool failed = request && request->result < 0;
  MainLabel->setText(MainLabel->text() + (failed ? QStringLiteral(" FAILED") : QStringLiteral(" DONE")));
  // Setting the range to 0 to 100 at value 100 stops the busy animation and leaves the bar full.
  AdvProgressBar1->setRange(0, 100);
  AdvProgressBar1->setValue(100);
}

// The dialog closes itself when the auto-close bit is set or the transfer is synchronous, but
// never after a failure, so the log of a failure stays open to read. transferOver is emitted last,
// whichever way this went.
void TUpdateCheckForm::Completed()
{
  MarkDone();
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  bool close = (ui && (ui->Flags4 & kFlags4AutoCloseProgress)) || synchronous();
  if (request && request->result < 0)
    close = false;
  if (close) {
    CloseBtnClick();
  } else if (isVisible()) {
    // The wait is over: a dialog left open for reading no longer holds the main window.
    if (windowModality() != Qt::NonModal) {
      // The dialog is hidden and shown again around the change because Qt applies window modality
      // only when a window is shown.
      hide();
      setWindowModality(Qt::NonModal);
      show();
    }
    // A synchronous dialog has no keep-on-top choice: the message that follows it must not be
    // hidden behind it.
    SetWindowTopmost(this, keepOnTop && !synchronous(), false);
  }
  emit transferOver();
}

// Closing only hides the dialog. The findPointer check adds it to finishedDialogs once, however
// often Close is pressed. The placement is saved before hide() because savePlacement skips a
// hidden dialog.
void TUpdateCheckForm::CloseBtnClick()
{
  if (finishedDialogs && finishedDialogs->findPointer(this) < 0)
    finishedDialogs->addPointerEx(this);
  savePlacement();
  hide();
}

// Cancel asks the request to abort and disables itself. The dialog stays open, and Close stays
// disabled until the transfer is done.
void TUpdateCheckForm::CancelBtnClick()
{
  if (request)
    request->Abort();
  CancelBtn->setEnabled(false);
  // A transfer that already ended keeps Close usable.
  CloseBtn->setEnabled(done);
}

// The click writes the shared auto-close bit straight into the settings. With no settings, it
// changes only the box.
void TUpdateCheckForm::AutoCloseCheckBoxClick()
{
  if (interfaceclass *ui = prg ? prg->interfaceSettings : nullptr) {
    if (AutoCloseCheckBox->isChecked())
      ui->Flags4 |= kFlags4AutoCloseProgress;
    else
      ui->Flags4 &= ~kFlags4AutoCloseProgress;
  }
}

// Keep-on-top takes effect at once and is kept only in this dialog's keepOnTop; it is not written
// back to Flags4. The dialog is then activated again.
void TUpdateCheckForm::KeepOnTopCheckBoxClick()
{
  keepOnTop = KeepOnTopCheckBox->isChecked();
  SetWindowTopmost(this, keepOnTop, false);
  activateWindow();
}

void TUpdateCheckForm::closeEvent(QCloseEvent *event)
{
  // Never closed directly: the close box cancels while running and closes afterwards.
  event->ignore();
  reject();
}

// Escape, the close box and the log's key filter all end up here. While Cancel is enabled, this
// cancels. Once the transfer is done, it closes. After Cancel was pressed on a transfer that is
// still running, it does nothing until the transfer ends.
void TUpdateCheckForm::reject()
{
  if (CancelBtn->isEnabled())
    CancelBtnClick();
  else if (done)
    CloseBtnClick();
}

bool TUpdateCheckForm::eventFilter(QObject *watched, QEvent *event)
{
  // Only key presses in the log that match the platform's Cancel sequence are taken here; all
  // other keys go on to the view.
  if (watched == ProgressEdit && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Cancel)) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Each resize stores the placement. savePlacement does nothing while the dialog is hidden, so
// resizes made before the first show are not stored.
void TUpdateCheckForm::resizeEvent(QResizeEvent *event)
{
  QDialog::resizeEvent(event);
  savePlacement();
}

void TUpdateCheckForm::savePlacement()
{
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  if (isVisible() && ui)
    saveFormPlacement(ui->OpenFromWebProgressFormPosition, this, 0);
}
