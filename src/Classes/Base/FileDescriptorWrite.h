#pragma once

#include <QtGlobal>

// Writes all of iData to the open file descriptor, writing on after a signal or a short count;
// raises EOSError with the system's message and its errno when a write fails (a full disk, a
// reader that went away).
void WriteAllOrRaise(int iFile, const char* iData, qint64 iSize);
