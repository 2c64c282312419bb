#pragma once

#include <QChar>
#include <QString>

// The milliseconds after iKey and "=" in a SAM4 cue or cross-fade text ("c=1500&f=240000") as
// seconds; false when the text has no such value. EConvertError for a number out of range.
bool SAM4CueSeconds(const QString& iCueString, QChar iKey, double& oSeconds);
