// Files dropped on an edit view. QScintilla accepts drops on its viewport (dragged text) and
// would insert a dropped file's name as text; the main window opens dropped files wherever they
// land, so the views' viewports hand dragged local files to the window instead.
#pragma once

#include <QStringList>

#include <functional>
#include <initializer_list>

class QObject;
class QWidget;

namespace vlm {
class EditView;
} // namespace vlm

// Watches the viewports of these views; owned by owner. Drags that carry no local file still
// reach the views.
QObject *installViewportDrops(QWidget &owner, std::initializer_list<vlm::EditView *> views,
                              std::function<void(const QStringList &paths)> open);
