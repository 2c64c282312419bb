#pragma once

#include <QString>

#include <functional>

// Where the configuration store and the configured objects report errors they catch and do not
// raise (a member that cannot be created, a hook that failed, a file that could not be written at
// destruction). The logger lives above this library: the instance installs a sink that writes to
// the system log as an error; without one the text goes to the debug trace and to Qt's warning
// output. Thread-safe; the sink runs on the reporting thread, possibly under object locks.
using TConfigErrorSink = std::function<void(const QString& iText)>;

// Installs the sink (an empty one restores the default); returns the previous one.
TConfigErrorSink SetConfigErrorSink(TConfigErrorSink iSink);
void ReportConfigError(const QString& iText);
// What the store did to keep a file safe (a settings file others could read made its owner's
// alone): the same way, as a warning.
TConfigErrorSink SetConfigWarningSink(TConfigErrorSink iSink);
void ReportConfigWarning(const QString& iText);
