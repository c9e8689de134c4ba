// The status message item.
#include "mainwindow/form/statustextlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

// Draws the message itself rather than through QLabel. paintEvent and cutMessageTip measure the
// same shown text, with "&&" made "&", against the contents rect less 2 pixels each side, so the
// message is elided exactly when the tooltip offers it whole. setMessage only stores the text and
// repaints. The ignored horizontal size policy and the zero minimum width let the bar squeeze the
// item to any width.
StatusTextLabel::StatusTextLabel(QWidget* parent) : QLabel(parent)
{
  setObjectName("StatusTextStatusBarLabel");
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusTextLabel::setMessage(const QString& text)
{
  if (text == message_)
    return;
  message_ = text;
  update();
}

void StatusTextLabel::setKind(bool coloured, unsigned colour, bool bold)
{
  QPalette pal = palette();
  // The low byte is red: 0x0000FF gives QColor(255, 0, 0).
  const QColor wanted = coloured ? QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)
                                 : QPalette().color(QPalette::WindowText);
  if (pal.color(QPalette::WindowText) != wanted) {
    pal.setColor(QPalette::WindowText, wanted);
    setPalette(pal);
  }
  if (font().bold() != bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
  }
}

QSize StatusTextLabel::minimumSizeHint() const
{
  return QSize(0, fontMetrics().height());
}

QString StatusTextLabel::shownText() const
{
  QString shown = message_;
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return shown;
}

QRect StatusTextLabel::textArea() const
{
  return contentsRect().adjusted(2, 0, -2, 0);
}

QString StatusTextLabel::cutMessageTip() const
{
  const QString shown = shownText();
  return fontMetrics().horizontalAdvance(shown) > textArea().width() ? shown : QString();
}

bool StatusTextLabel::event(QEvent* event)
{
  if (event->type() != QEvent::ToolTip)
    return QLabel::event(event);
  const QString tip = cutMessageTip();
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
  // Answering true for every tooltip event keeps the base class from handling it, also when
  // nothing is shown.
  return true;
}

void StatusTextLabel::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QString shown = shownText();
  const QRect area = textArea();
  const QString elided = fontMetrics().elidedText(shown, Qt::ElideRight, area.width());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}
