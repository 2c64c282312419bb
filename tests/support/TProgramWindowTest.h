#pragma once

#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Base fixture of the tests that run the program itself under a virtual X server and work it as a
// user would: windows found by their captions, clicks and keys through xdotool, pictures of windows,
// the close a window manager asks for, and the effects read from the station's system log.
class TProgramWindowTest : public TTempFolderTest {
protected:
  // How long a test waits for a state of the program (a minute, as a safety net for a loaded machine).
  static constexpr int kProgramWaitMs = 60000;

  // Waits until iDone holds or kProgramWaitMs passed; whether it held.
  static bool WaitUntil(const std::function<bool()>& iDone);

  // Starts the program on the display with the arguments (and variables added to its environment);
  // it ends with the test at the latest.
  std::unique_ptr<QProcess> StartProgram(const QStringList& iArguments,
                                         const QProcessEnvironment& iVariables = {}) const;
  // The visible windows whose caption matches the pattern (a test failure when xdotool could not
  // tell within the wait).
  QStringList Windows(const QString& iPattern) const;
  // The visible windows of the program, its menus among them.
  QStringList ProgramWindows() const;
  // The captions of every visible window, for the message of a test whose window did not come.
  QStringList WindowCaptions() const;
  // The first visible window whose caption matches the pattern, once there is one; empty, with a test
  // failure that tells what the display showed, if none came.
  QString WaitForWindow(const QString& iPattern) const;
  // The first visible window of the program that is not among iBefore (a menu or a list that opened), once
  // there is one; empty, with a test failure, if none came. Not a count of windows: another of the
  // program's windows may close meanwhile, as a progress window does when its work is done.
  QString WaitForNewProgramWindow(const QStringList& iBefore) const;
  // Gives the window the keyboard and waits until the X server moved it there. The program gives a
  // window it shows the keyboard only a moment after the window appears; keys sent before go to the
  // window that had it, and one that the new dialog blocks drops them.
  void Focus(const QString& iWindow) const;
  // Types the text into the window, which gets the keyboard first.
  void TypeInto(const QString& iWindow, const QString& iText) const;
  // What the display shows, for the message of a test whose program did not do what it was told:
  // xdotool's errors, the programs' state and output, the windows on the display and a picture of the
  // screen.
  std::string Seen() const;
  // Takes a picture of the window into the file; whether it could.
  bool Grab(const QString& iWindow, const QString& iFile) const;
  // Asks the window to close, as a window manager's close button does.
  void RequestClose(const QString& iWindow) const;
  // Whether the station's system log file (system.log in the root folder) holds the text.
  static bool LogHas(const QString& iRoot, const QString& iText);

  TVirtualDisplay fDisplay;

private:
  // Runs an xdotool search until one run answers; the lines it printed.
  QStringList Search(const QStringList& iArguments) const;
  void NoteToolProblem(const QString& iProblem) const;

  // The latest failed xdotool runs, for the message of a test whose window did not come.
  mutable QStringList fToolProblems;
  mutable std::vector<QPointer<QProcess>> fPrograms;
};
