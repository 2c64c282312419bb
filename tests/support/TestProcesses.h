#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <functional>

class QProcess;

// Makes the process, once started, receive SIGTERM when the test process ends, also when CTest
// kills a test that ran out of time: a server left behind (jackd above all, which allows only a few
// servers on a machine) would make the next tests fail. Call it before starting the process, on a
// thread that lives as long as the process should: the kernel sends the signal when the thread that
// started the process ends.
void EndWithTheTest(QProcess& ioProcess);

// Gives a program that the test will kill a temporary folder of its own (iFolder, made now): killed,
// it cannot delete what it keeps there (a copy of an item fetched from a server), which would stay
// in the folder the machine's programs share.
void UseTemporaryFolder(QProcess& ioProcess, const QString& iFolder);

// Whether the process ended within iWaitMs; when it did not, the failure holds what every thread of
// the process was doing (gdb's backtraces), and its error output, so a hang met once can be found.
testing::AssertionResult EndsWithin(QProcess& ioProcess, int iWaitMs);

// Reads a running process's output until iDone holds for all of it read so far, the process ends or
// a minute passes (for a loaded machine), and returns what it read: a test waits for the state it
// needs, never for a time.
QString ReadOutputUntil(QProcess& ioProcess, const std::function<bool(const QString&)>& iDone);

// The HTTP port the program's REST remote listens on, as its output says ("REST remote listening on
// HTTP port N"); 0 while the output does not say it yet.
int RESTListeningPort(const QString& iOutput);
