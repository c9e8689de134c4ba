// Keeping windows on the desktop and storing their position as a placement text: the
// integer-list text "1,5,left,top,width,height,maximized," (pixels; maximized 1 or 0, and for a
// maximized window the four numbers are its restored rectangle).
#pragma once

#include "foundation/strstorew.h"

#include <optional>

class QRect;
class QWidget;

// Moves a window of the given size so that it can be reached on the desktop rectangle: a top
// above the desktop or within 50 pixels of its bottom edge (or below) is pulled in, likewise
// left against the left and right edges. A window larger than the desktop keeps its top-left
// corner (and so its title bar) on the desktop. Width and height never change. True when left
// or top changed.
bool clampToDesktop(int &left, int &top, int width, int height, const QRect &desktop);
// The same on the whole virtual desktop.
bool clampToDesktop(int &left, int &top, int width, int height);
QRect virtualDesktop();

// clampToDesktop on the form's position and size; moves it when needed.
void clampFormToDesktop(QWidget *form);
// A missing value is taken from the form; the rectangle is clamped, then set.
void setFormBoundsClamped(QWidget *form, std::optional<int> left, std::optional<int> top,
                          std::optional<int> width, std::optional<int> height);

// Size of the options dialog: 750 by 442 on a desktop narrower than 1280 or lower than 1050
// pixels, else 850 by 650.
void defaultOptionsDialogSize(int &width, int &height, const QRect &desktop);
void defaultOptionsDialogSize(int &width, int &height);

// Applies a placement text to the form: false (nothing changed) without a form or for a text
// with fewer than four values; a width or height of 0 or less leaves the size alone; a fifth
// value with bit 0 set maximizes the form with the rectangle as its restored size.
bool restoreFormPlacement(const StrStoreW &placement, QWidget *form);
// Stores the form's placement into the text (five values). flags bit 1 keeps the stored left
// and top of a normal window. A minimized window keeps the old four numbers and gets 0.
bool saveFormPlacement(StrStoreW &placement, QWidget *form, unsigned flags);
