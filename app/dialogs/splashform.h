// The start-up window that tells the user what is being loaded.
#pragma once

#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
  Q_OBJECT
public:
  explicit TSplashForm(QWidget *owner = nullptr);
  ~TSplashForm() override;

  QLabel *LoadingLabel = nullptr;
  QLabel *LegalLabel = nullptr;   // the program's legal notice, elided with "..." when too long
  QLabel *WebLinkLabel = nullptr; // the maker's web site (navy, underlined)
  QLabel *StatusLabel = nullptr;

  void setLegalText(const QString &text);

protected:
  // Dragging with the left button at any point moves the splash.
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QPoint m_dragOffset;
  bool m_dragging = false;
  bool m_systemMoveTried = false;
  QString m_legalText;
};

// The one splash, null when there is none.
extern TSplashForm *SplashForm;

// Creates and shows the splash when interface "Flags5" bit 0x100 is set and none exists.
void ShowSplashScreen();
// Writes a progress text into the splash and, once start-up has finished and the main form
// exists, into the status line (kind 4; 0x104 with flags bit 0x1). Nothing for a null text.
// Returns 1 when the text was shown somewhere, else 0.
int SetStartupStatus(const char16_t *text, unsigned flags);
// Closes and deletes the splash, if any.
void CloseSplashScreen();
