// Focus test, toolbar item copy and the system UI font.
#include "app/ui/widgethelpers.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

bool focusIsInside(const QWidget *control)
{
  const QWidget *focus = QApplication::focusWidget();
  // isAncestorOf only counts widgets within the same window, so focus in a separate top-level
  // child window does not count as inside.
  return control && focus && (focus == control || control->isAncestorOf(focus));
}

void copyToolbarItem(QAction *source, QAction *target)
{
  // Copying an action onto itself would connect its trigger to itself, so that case is refused.
  if (!source || !target || source == target)
    return;
  target->setText(source->text());
  target->setToolTip(source->toolTip());
  target->setStatusTip(source->statusTip());
  target->setIcon(source->icon());
  // source is the connection's context, so the connection ends when source is destroyed. Each call
  // adds another connection, and so another trigger of source per click.
  QObject::connect(target, &QAction::triggered, source, [source] { source->trigger(); });
}

bool IsWindowsVista() { return true; }

void SetVistaFonts(QWidget *form)
{
  if (!form)
    return;
  const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Only the family is compared, so a form already in the system family keeps its own size.
  if (form->font().family().compare(system.family(), Qt::CaseInsensitive) != 0)
    form->setFont(system);
}
