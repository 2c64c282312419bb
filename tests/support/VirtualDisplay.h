#pragma once

#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What one run of a tool on the display did.
struct TToolRun {
  bool Finished = false;  // false: it did not end within the wait and was killed
  int ExitCode = -1;      // -1 when it did not end or crashed
  QString Output;
  QString Errors;
  qint64 Milliseconds = 0;

  bool Succeeded() const { return ExitCode == 0; }
  // The run's arguments with what went wrong, for a test's message.
  QString Describe(const QStringList& iArguments) const;
};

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
  // Runs an xdotool search until one run answers, for at most iWaitMs; the windows it found, or
  // nothing when no run could search the windows. Each failed run is told to iOnProblem.
  std::optional<QStringList> SearchWindows(const QStringList& iArguments, int iWaitMs,
                                           const std::function<void(const QString&)>& iOnProblem) const;
  // The point iLeft and iUp pixels in from a window's bottom-right corner: where a control anchored
  // there by the window's layout is, whatever size the window took for its content.
  QPoint FromBottomRight(const QString& iWindow, int iLeft, int iUp) const;
  // The first visible window whose caption matches the pattern, once there is one; empty, with a test
  // failure, if none came within the wait.
  QString WaitForWindow(const QString& iPattern) const;
  // Runs a tool on the display, waiting for it at most iWaitMs.
  TToolRun RunTool(const QString& iTool, const QStringList& iArguments, int iWaitMs) const;
  // The tree of the root window's children as the server sees it, for a test's message.
  QString WindowTree() const;

private:
  QProcess fServer;
  QString fDisplay;
};
