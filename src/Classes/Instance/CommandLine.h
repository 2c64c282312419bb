#pragma once

#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

class IStrings;

// The start-up values of the command line.
struct TStartupOptions {
  // The front end; empty means the one of highest priority.
  QString Mode;
  // A full path once given; empty lets the start-up find the root folder.
  QString RootFolder;
  QString InstanceName;
  QString IconText;
  int SleepSeconds = 0;
  // Every argument that is no option, in order, for the front end.
  Ref<IStrings> Parameters;
};

// Fills the options from the arguments (the first is the program itself). Option names are
// compared exactly; an option's value is the next argument, empty when there is none. Values
// replace what ioOptions holds; a "-sleep" that is no integer counts as 0.
void ParseCommandLine(const QStringList& iArguments, TStartupOptions& ioOptions);

// Whether the command line asks for the usage text: a help switch ("-h", "-help", "--help") as the
// first argument. Anywhere else it is an option's value or an argument for the front end (a
// command text of "selftest", an instance name) and starts the program as usual.
bool WantsHelp(const QStringList& iArguments);

// Splits a command-line text into arguments by the rules of Windows programs: blanks and other
// characters up to code 32 separate arguments outside double quotes; a quote toggles quoting and
// is dropped; backslashes before a quote are halved, an odd one left over making the quote a
// literal one; backslashes before anything else stay as they are. "" is an empty argument.
QStringList SplitCommandLine(const QString& iText);

// Blocks the start-up for iSeconds of the clock (not at all for 0 or less). Every int is a length
// of its own: the wait is cut into days, so the clock's 32-bit milliseconds never wrap.
void SleepBeforeStart(int iSeconds);
