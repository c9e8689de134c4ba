// Small widget helpers: focus test, toolbar item copy, and the system UI font for our forms.
#pragma once

class QAction;
class QWidget;

// True when the widget that has the keyboard focus is the control or lies inside it.
bool focusIsInside(const QWidget *control);

// Gives target the caption, hint, icon and click of source (triggering target triggers source).
void copyToolbarItem(QAction *source, QAction *target);

// The program's forms were written for a desktop with a modern UI font; every current system
// has one, so this is always true.
bool IsWindowsVista();
// Gives the form the system's UI font (family and size) when it has another family. Every form
// of the program calls it once while it is built.
void SetVistaFonts(QWidget *form);
