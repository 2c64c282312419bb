// trevalon_screengrab <window id> <file.png>: saves a picture of an X11 window (of the display in
// DISPLAY) as PNG, for the pictures in the documents. Exit code 0 on success.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("usage: trevalon_screengrab <window id> <file.png>\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  bool ok = false;
  const WId window = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!ok || !screen) return 1;
  return screen->grabWindow(window).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
