// The status bar's small fields keep their size while their texts change, so a key that moves
// the caret repaints the field without laying out the window.
#include "formworld.h"

#include "mainwindow/form/statusfield.h"
#include "mainwindow/form/vlmqeform.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
  explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::LayoutRequest)
      ++count;
    return false;
  }
};

using StatusFields = FormWorld;

TEST_F(StatusFields, NewTextsKeepTheFieldsSizeUnlessTheyNeedMoreRoom)
{
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  form.resize(900, 600);
  form.show();
  QApplication::processEvents();
  const struct {
    QLabel* field;
    QString text;
    bool wider;  // needs more room than the field was made for
  } rows[] = {
      {form.DocLocationStatusBarLabel, QStringLiteral("4321: 87"), false},
      {form.DocLocationStatusBarLabel, QStringLiteral("99999: 9999"), false},
      {form.EditorStatusBarInsOvrLabel, QStringLiteral("OVR"), false},
      {form.DocModifiedStatusBarLabel, QStringLiteral("READ ONLY"), false},
      {form.DocModifiedStatusBarLabel, QStringLiteral("UNCHANGED"), false},
      {form.DocLocationStatusBarLabel, QStringLiteral("12345678: 12345678"), true},
  };
  // A field's first new text may lay the bar out once (Qt settles the label then); the keys after
  // it must not.
  setStatusFieldText(form.DocLocationStatusBarLabel, QStringLiteral("2: 1"));
  setStatusFieldText(form.EditorStatusBarInsOvrLabel, QStringLiteral("INS "));
  setStatusFieldText(form.DocModifiedStatusBarLabel, QStringLiteral("CHANGED "));
  QApplication::processEvents();
  LayoutRequests bar(form.TBXStatusBar);
  for (const auto& row : rows) {
    const int width = row.field->width();
    const int before = bar.count;
    setStatusFieldText(row.field, row.text);
    QCoreApplication::sendPostedEvents(form.TBXStatusBar, QEvent::LayoutRequest);
    EXPECT_EQ(row.field->text(), row.text);
    EXPECT_LE(row.field->fontMetrics().horizontalAdvance(row.text), row.field->contentsRect().width())
        << row.text.toStdString() << ": the text fits";
    if (row.wider) {
      EXPECT_GT(row.field->width(), width) << row.text.toStdString();
    } else {
      EXPECT_EQ(row.field->width(), width) << row.text.toStdString();
      EXPECT_EQ(bar.count, before) << row.text.toStdString() << ": no layout pass";
    }
  }
}

} // namespace
