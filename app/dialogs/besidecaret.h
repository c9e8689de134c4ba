// Boxes the program opens by itself (no command of the user asked for them: a notice, a question,
// an update message) come while the user may be typing. They are shown without taking the
// keyboard, and where they do not cover the line being typed: along the main window's top or
// bottom edge, whichever is farther from the caret's line, beside the other such boxes that are
// open; one the caret's line later runs under moves out of its way.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Where a box of this size goes (its frame's top-left corner): inside window (the main
// window's frame on the screen) on the side of caretLine with more room, as near that side's
// edge as it can be without overlapping others (the frames of such boxes already open) or
// caretLine; kept on desktop. An empty caretLine counts as none. When no place in the window
// is free, one outside it next to its edge; failing that, the far edge even over another box,
// but never over the caret's line when the box fits beside it.
QPoint placeBesideCaretLine(const QRect &window, const QRect &caretLine, const QSize &box,
                            const std::vector<QRect> &others, const QRect &desktop);

// Shows box (a top-level window of ours, not yet shown) without the activation, placed as
// above against the main window and its caret's line (from the dialog layer's host); it is
// followed while it is open. Without a main window it is only shown without the activation.
void showBesideCaretLine(QWidget *box);

// The frames of the boxes shown this way that are still open.
std::vector<QRect> openBoxesBesideCaret();
