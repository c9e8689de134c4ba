// Fixed-size status fields.
#include "mainwindow/form/statusfield.h"

#include <QLabel>

#include <algorithm>

namespace {

// Room a text needs in the field: its advance, the label's margins and a little air each side.
int widthFor(const QLabel* field, const QString& text)
{
  const QMargins m = field->contentsMargins();
  return field->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * field->margin() + 8;
}

} // namespace

void fixStatusFieldSize(QLabel* field, std::initializer_list<QString> widest, int minWidth)
{
  int width = minWidth;
  for (const QString& text : widest)
    width = std::max(width, widthFor(field, text));
  field->setFixedSize(width, field->sizeHint().height());
}

void setStatusFieldText(QLabel* field, const QString& text)
{
  if (field->text() == text)
    return;
  const int needed = widthFor(field, text);
  if (needed > field->width() && needed > field->minimumWidth())
    field->setFixedWidth(needed);
  field->setText(text);
}
