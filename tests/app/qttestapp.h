// The one QApplication of a test program: created on first use (offscreen under CTest) and
// deleted when the tests end, before static destruction, so the leak check stays meaningful.
#pragma once

class QApplication;

QApplication *ensureQtTestApp();
