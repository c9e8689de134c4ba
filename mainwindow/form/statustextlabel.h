// The status bar's message item: fills the rest of the bar and cuts a long message with an
// ellipsis at its end (its tooltip then shows the whole message); colour and weight follow the
// message kind.
#pragma once

#include <QLabel>

class StatusTextLabel : public QLabel {
  Q_OBJECT
public:
  explicit StatusTextLabel(QWidget* parent = nullptr);

  // The full text (accelerator ampersands already doubled by the caller, as the label shows
  // "&&" as one "&").
  void setMessage(const QString& text);
  QString message() const { return message_; }
  // Colour 0x00BBGGRR and bold, or the window-text colour and regular weight.
  void setKind(bool coloured, unsigned colour, bool bold);
  QSize minimumSizeHint() const override;
  // The whole message when the item cuts it (a report's path at its end stays readable);
  // empty when it fits.
  QString cutMessageTip() const;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QString shownText() const;
  QRect textArea() const;

  QString message_;
};
