// A stand-in for another program in the real-window tests: a small window with the title given
// (--title, "drag source" by default). A press on it starts dragging the files named on the
// command line, as a file manager would.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class DragSource : public QLabel {
public:
  explicit DragSource(const QList<QUrl>& files) : files_(files)
  {
    setAlignment(Qt::AlignCenter);
    setText(files.isEmpty() ? QStringLiteral("another program") : QStringLiteral("drag me"));
  }

protected:
  void mousePressEvent(QMouseEvent* event) override
  {
    if (event->button() != Qt::LeftButton || files_.isEmpty())
      return;
    auto* data = new QMimeData;
    data->setUrls(files_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }

private:
  QList<QUrl> files_;
};

} // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QString title = QStringLiteral("drag source");
  QList<QUrl> files;
  const QStringList args = app.arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--title") && i + 1 < args.size())
      title = args[++i];
    else
      files << QUrl::fromLocalFile(args[i]);
  }
  DragSource window(files);
  window.setWindowTitle(title);
  window.resize(240, 160);
  window.move(40, 600);
  window.show();
  return app.exec();
}
