#pragma once

#include <QString>

// The configuration category and section of the instance's own settings.
inline const QString kInstanceCategory = QStringLiteral("Trevalon");
inline const QString kInstanceOptionsSection = QStringLiteral("Options");
