#pragma once

#include <QByteArray>
#include <QString>

// The text as 7-bit ASCII bytes: every character outside ASCII becomes one "?".
QByteArray ASCIIText(const QString& iText);
