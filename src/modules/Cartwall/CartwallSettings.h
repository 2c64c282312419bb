#pragma once

#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

// The cartwall's section of the main configuration category.
inline const QString kCartwallSection = QStringLiteral("Cartwall");

// The cartwall options a configuration without the keys gives: what the engine reads and what the
// configuration page shows before anything was saved.
inline TCartwallOptions DefaultCartwallOptions() {
  return {coLogging,         coAlwaysShowGrid,  coAlwaysShowGridNumbers, coOnAirButton, coPFLButton, coShowIcons,
          coFlashEOFWarning, coSaveConfirmation};
}
