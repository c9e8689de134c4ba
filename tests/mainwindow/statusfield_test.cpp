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
  LayoutRequests bar(form.TBXStatusBar);
  LayoutRequests window(&form);
  for (const auto& row : rows) {
    const int width = row.field->width();
    const int before = bar.count + window.count;
    setStatusFieldText(row.field, row.text);
    QApplication::processEvents();
    EXPECT_EQ(row.field->text(), row.text);
    EXPECT_LE(row.field->fontMetrics().horizontalAdvance(row.text), row.field->contentsRect().width())
        << row.text.toStdString() << ": the text fits";
    if (row.wider) {
      EXPECT_GT(row.field->width(), width) << row.text.toStdString();
    } else {
      EXPECT_EQ(row.field->width(), width) << row.text.toStdString();
      EXPECT_EQ(bar.count + window.count, before) << row.text.toStdString() << ": no layout pass";
    }
  }
}

} // namespace
