#pragma once

#include <QString>

// Where the audio engine's settings are stored: category "bass" of the configuration.
inline const QString kBassConfigCategory = QStringLiteral("bass");
inline const QString kBassGeneralSection = QStringLiteral("General");
inline const QString kBassOptionsSection = QStringLiteral("Options");
inline const QString kBassDefaultFileFormatSection = QStringLiteral("DefaultFileFormat");
