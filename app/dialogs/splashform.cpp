// The splash screen and the start-up progress texts.
#include "app/dialogs/splashform.h"

#include "app/dialogs/dialoghost.h"
#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialogwidget.h"
#include "app/dialogs/dialogseam.h"
#include "app/ui/shellopen.h"
#include "app/ui/widgethelpers.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

// The one splash form; ShowSplashScreen will not make a second while this is set, and both the
// destructor and CloseSplashScreen clear it, so it never points at a deleted form.
TSplashForm *SplashForm = nullptr;

namespace {
const char16_t *const legalNotice =
    u"Copyright (C) Corvanel. Velmora Lite is provided as is, without warranty of any kind; "
    u"use of this program is subject to its license agreement.";
}

TSplashForm::TSplashForm(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen)
{
  // A zero-margin outer layout holds a framed panel that stacks the bold loading line, the elided
  // legal notice, the web link and the status line.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  outer->addWidget(panel);
  auto *layout = new QVBoxLayout(panel);
  LoadingLabel = new QLabel(panel);
  QFont bold = LoadingLabel->font();
  bold.setBold(true);
  LoadingLabel->setFont(bold);
  layout->addWidget(LoadingLabel);
  LegalLabel = new QLabel(panel);
  LegalLabel->setTextFormat(Qt::PlainText);
  layout->addWidget(LegalLabel);
  WebLinkLabel = new QLabel(panel);
  WebLinkLabel->setTextFormat(Qt::RichText);
  WebLinkLabel->setText(linkedTextHtml(taskDialogLink(MakerWebSite, MakerWebSite)));
  // The label does not open links by itself: clicks reach the lambda below, which checks the
  // address again and opens it through the dialog seam, where a scripted seam records it instead.
  WebLinkLabel->setOpenExternalLinks(false);
  QPalette palette = WebLinkLabel->palette();
  palette.setColor(QPalette::Link, QColor(0x00, 0x00, 0x80));  // navy
  WebLinkLabel->setPalette(palette);
  connect(WebLinkLabel, &QLabel::linkActivated, this, [](const QString &url) {
    if (isOpenableAddress(url.toStdU16String()))
      dialogSeam().openUrl(QUrl(url));
  });
  layout->addWidget(WebLinkLabel);
  StatusLabel = new QLabel(panel);
  StatusLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  // The status label takes the stretch (factor 1), so with its alignment it sits at the bottom
  // right of the panel.
  layout->addWidget(StatusLabel, 1);

  SetVistaFonts(this);
  // Centring below uses this fixed size; for example, an available area at x 0 and 1920 wide gives
  // x = (1920 - 568) / 2 = 676.
  setFixedSize(568, 97);
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

TSplashForm::~TSplashForm()
{
  // Clears the global only when it still names this form, so deleting another TSplashForm leaves
  // the current one in place.
  if (SplashForm == this)
    SplashForm = nullptr;
}

void TSplashForm::setLegalText(const QString &text)
{
  // The full text is kept so resizeEvent can elide it again for a new width, and the tooltip
  // always shows it whole.
  m_legalText = text;
  LegalLabel->setToolTip(text);
  // The label gets its final width from the layout only when shown; the form's width less the
  // margins is what it will have.
  const int available = std::max(LegalLabel->width(), width() - 2 * layout()->contentsMargins().left() - 24);
  // The max with 1 keeps the elision width positive even when the form is narrower than its
  // margins and the 24-pixel allowance.
  LegalLabel->setText(LegalLabel->fontMetrics().elidedText(text, Qt::ElideRight, std::max(available, 1)));
}

void TSplashForm::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  // Before any setLegalText call there is nothing to fit, so nothing is elided.
  if (!m_legalText.isEmpty())
    setLegalText(m_legalText);
}

void TSplashForm::mousePressEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton) {
    m_dragging = true;
    // Each new press allows one more try at a window-manager move on the first motion that
    // follows.
    m_systemMoveTried = false;
    // The cursor's offset from the form's corner, so the manual move keeps the grabbed point under
    // the cursor.
    m_dragOffset = event->globalPosition().toPoint() - pos();
  }
  QWidget::mousePressEvent(event);
}

void TSplashForm::mouseMoveEvent(QMouseEvent *event)
{
  if (m_dragging && (event->buttons() & Qt::LeftButton)) {
    // Let the window manager move it where it can (as a title-bar drag), else move it here.
    if (!m_systemMoveTried) {
      m_systemMoveTried = true;
      // When startSystemMove succeeds the window manager carries the drag, so manual dragging
      // stops until the next press; the offscreen platform always gets the manual move.
      if (windowHandle() && QGuiApplication::platformName() != QLatin1String("offscreen") &&
          windowHandle()->startSystemMove()) {
        m_dragging = false;
        return;
      }
    }
    // Example: pressed at 110,110 on a form at 100,100 (offset 10,10), a cursor at 300,200 moves
    // the form to 290,190.
    move(event->globalPosition().toPoint() - m_dragOffset);
  }
  QWidget::mouseMoveEvent(event);
}

void ShowSplashScreen()
{
  // Nothing happens unless bit 0x100 of the host's flags5 is set, or when a splash already exists.
  if (!(dialogLayerHost().flags5() & 0x100) || SplashForm)
    return;
  SplashForm = new TSplashForm;
  SplashForm->LoadingLabel->setText(QStringLiteral("Loading Velmora Lite v12.0110..."));
  SplashForm->setWindowTitle(QStringLiteral("Velmora Lite v12.0110"));
  SplashForm->setLegalText(QString::fromUtf16(legalNotice));
  // Going through SetStartupStatus also sends the text to the status line if start-up has already
  // finished.
  SetStartupStatus(u"Loading...", 0);
  SplashForm->show();
  // repaint paints at once rather than waiting for the event loop, so the texts show straight
  // away.
  SplashForm->repaint();
}

int SetStartupStatus(const char16_t *text, unsigned flags)
{
  if (!text)
    return 0;
  int shown = 0;
  if (SplashForm) {
    SplashForm->StatusLabel->setText(QString::fromUtf16(text));
    SplashForm->show();
    SplashForm->repaint();
    shown = 1;
  }
  DialogLayerHost &host = dialogLayerHost();
  if (host.mainForm() && host.startupFinished()) {
    // During loading only the splash shows the text; the status line takes it only after start-up
    // has finished and a main form exists.
    host.setStatusText(text, (flags & 0x1) ? 0x104 : 4);
    shown = 1;
  }
  return shown;
}

void CloseSplashScreen()
{
  // Deleting a null pointer does nothing, so calling this with no splash is harmless.
  delete SplashForm;
  SplashForm = nullptr;
}
