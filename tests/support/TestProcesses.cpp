#include "support/TestProcesses.h"

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

void EndWithTheTest(QProcess& ioProcess) {
  ioProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}
