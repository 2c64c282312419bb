#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A virtual X server on a display of its own, for the front ends with windows, with the tools that
// act on it as a user would (xdotool). The display is empty when Xvfb did not start.
class TVirtualDisplay {
public:
  TVirtualDisplay();
  ~TVirtualDisplay();

  const QString& Display() const { return fDisplay; }
  // The environment of a program on this display: the X platform, English texts.
  QProcessEnvironment Environment() const;
  // Runs xdotool on the display; its standard output (test failures for a failed run).
  QString XDoTool(const QStringList& iArguments) const;

private:
  QProcess fServer;
  QString fDisplay;
};
