#pragma once

#include <QChar>
#include <QString>

// Splitting of a command line kept as one text (as peers, stored settings and the other system's
// shortcuts hand it over) into its arguments. Blanks and every other character of code 32 or less
// separate arguments outside quotes; a double quote switches quoting on and off and is dropped;
// backslashes count only before a double quote: 2n of them give n and leave the quote to switch
// quoting, 2n + 1 give n and a literal quote. The program's own start-up reads argv instead.

// Reads the argument at *ioCursor (a zero-terminated text) and moves the cursor behind it. Writes
// the argument's characters to oBuffer and their number to oLength when they are given; returns
// false, with a length of 0, when no argument is left or there is no cursor. Callers measure first
// (no buffer) and then read again into a buffer of exactly that length.
bool NextCmdLineParam(const QChar** ioCursor, QChar* oBuffer = nullptr, int* oLength = nullptr);

// The number of arguments after the first one (the program's path) of iCommandLine.
int CmdLineParamCount(const QString& iCommandLine);

// Argument iIndex of iCommandLine, counted from 1 after the program's path; empty beyond the last.
// Index 0 or below gives the full path of the running program file, whatever its length.
QString CmdLineParamStr(const QString& iCommandLine, int iIndex);
