// The status bar's small fields (caret position, INS/OVR, CHANGED): each keeps a fixed size,
// so a new text (every key moves the caret) repaints the field without laying out the window.
#pragma once

#include <QString>

#include <initializer_list>

class QLabel;

// Fixes the field's size to hold the widest of the texts given and at least minWidth pixels.
void fixStatusFieldSize(QLabel* field, std::initializer_list<QString> widest, int minWidth);

// Shows a text in the field; the field widens (never narrows) when the text needs more room.
void setStatusFieldText(QLabel* field, const QString& text);
