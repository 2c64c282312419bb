// trevalon_dragsource <file>...: a window captioned "Trevalon test drag source" on the display in
// DISPLAY; a press of the left button in it drags the files as a file manager does (their URLs,
// offered for copying), for the tests that drop files from another program with xdotool.
// Prints, each on a line of its own: "ready <window>" once the window shows, "action <copy|move|none>" each
// time the window under the pointer changes its answer, and "dragged <copy|move|none>" when the drag
// ends (none: refused or cancelled).
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {

const char* ActionName(Qt::DropAction iAction) {
  switch (iAction) {
    case Qt::CopyAction:
      return "copy";
    case Qt::MoveAction:
      return "move";
    default:
      return "none";
  }
}

void Report(const char* iWhat, Qt::DropAction iAction) {
  std::printf("%s %s\n", iWhat, ActionName(iAction));
  std::fflush(stdout);
}

class TDragSourceWindow : public QLabel {
public:
  explicit TDragSourceWindow(QList<QUrl> iFiles) : fFiles(std::move(iFiles)) {
    setWindowTitle(QStringLiteral("Trevalon test drag source"));
    setText(QStringLiteral("Drag me"));
    setAlignment(Qt::AlignCenter);
  }

protected:
  void mousePressEvent(QMouseEvent* iEvent) override {
    if (iEvent->button() != Qt::LeftButton) return QLabel::mousePressEvent(iEvent);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(fFiles);
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction iAction) { Report("action", iAction); });
    Report("dragged", drag->exec(Qt::CopyAction));
  }

private:
  QList<QUrl> fFiles;
};

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  QList<QUrl> files;
  for (int i = 1; i < argc; ++i) files.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
  if (files.isEmpty()) {
    std::fputs("usage: trevalon_dragsource <file>...\n", stderr);
    return 2;
  }
  TDragSourceWindow window(files);
  window.resize(160, 80);
  // At the bottom right, away from the windows of the program under test at the top left.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.move(screen->geometry().bottomRight() - QPoint(window.width() + 20, window.height() + 60));
  window.show();
  QTimer::singleShot(0, [&window] {
    std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
  });
  return application.exec();
}
