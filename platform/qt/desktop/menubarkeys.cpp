// A menu bar that shows when it holds the keys and hands them back when it holds nothing.
#include "platform/qt/desktop/menubarkeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <utility>

namespace {

// A title current while the bar has the focus and no menu is open: the bar holds the keys. Drawn
// as an open menu's title is.
class HeldTitleStyle : public QProxyStyle {
public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override
  {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus() &&
        !QApplication::activePopupWidget()) {
      QStyleOptionMenuItem held(*item);
      held.state |= State_Sunken;
      QProxyStyle::drawControl(element, &held, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

class MenuBarKeys : public QObject {
public:
  MenuBarKeys(QMenuBar& bar, std::function<QWidget*()> giveBackTo)
    : QObject(&bar), bar_(bar), giveBackTo_(std::move(giveBackTo))
  {
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched != &bar_)
      return false;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      bar_.update();
      return false;
    }
    if (event->type() != QEvent::KeyPress)
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (QApplication::activePopupWidget())
      return false;
    if (!bar_.activeAction()) {
      // Nothing held: the key belongs to the control the bar took the focus from.
      QWidget* to = handBack();
      if (!to)
        return false;
      QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                     static_cast<ushort>(key->count()));
      QApplication::sendEvent(to, &copy);
      return true;
    }
    if (key->key() == Qt::Key_Escape)
      QTimer::singleShot(0, this, [this] { settle(); });
    if (const QString text = key->text(); text.size() == 1 && text[0].isPrint() && !text[0].isSpace() &&
                                          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                                          !underlines(text[0])) {
      QApplication::beep();
      return true;
    }
    return false;
  }

private:
  // A title of the bar underlines this letter.
  bool underlines(QChar typed) const
  {
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(typed.toUpper().unicode())));
    for (QAction* a : bar_.actions())
      if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == wanted)
        return true;
    return false;
  }

  // After the bar let go of the keys: if it kept the focus, it goes back.
  void settle()
  {
    if (bar_.hasFocus() && !bar_.activeAction() && !QApplication::activePopupWidget())
      handBack();
  }

  QWidget* handBack()
  {
    QWidget* to = giveBackTo_ ? giveBackTo_() : nullptr;
    if (!to || to == &bar_ || !to->isVisible() || !to->isEnabled() || to->window() != bar_.window())
      return nullptr;
    to->setFocus(Qt::MenuBarFocusReason);
    bar_.update();
    return to;
  }

  QMenuBar& bar_;
  std::function<QWidget*()> giveBackTo_;
};

} // namespace

void installMenuBarKeys(QMenuBar& bar, std::function<QWidget*()> giveBackTo)
{
  auto* style = new HeldTitleStyle;
  // Kept by the window, which deletes the bar first.
  style->setParent(bar.window());
  bar.setStyle(style);
  bar.installEventFilter(new MenuBarKeys(bar, std::move(giveBackTo)));
}
