#pragma once

#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class TLogger;

// Routes the errors that the layers below the logger catch and do not raise (handler errors of
// message queues, errors of the configuration store and of configured objects) to the system log
// as errors: loggers attach when they start and detach before they go; the most recently
// attached one gets the lines, and without one the layers' own defaults (debug trace, Qt's warning
// output) apply again. Handler errors meant for the debug trace go there. Thread-safe.
class TLoggerErrorRouting {
public:
  static void Attach(TLogger& iLogger);
  // Waits until a line being handed to the logger has been handed over.
  static void Detach(TLogger& iLogger);
  // Hands an error (or a warning) of a layer below the logger to the system log (the debug trace
  // while no logger is attached).
  static void Route(const QString& iText, TLogCategory iCategory = lcError);
};
