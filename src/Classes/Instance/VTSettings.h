/*
 * Gathers the names of the voice tracking settings and devices as inline constants, so that all
 * code including them shares one definition and one spelling.
 */
#pragma once

#include "Classes/Instance/IVTModule.h"

#include <QString>

// Where voice tracking keeps its settings in category "VoiceTracking", and its device IDs.
inline const QString kVTOutputSection = QStringLiteral("Output");
inline const QString kVTFolderKey = QStringLiteral("Folder");
// The doubled backslash is a single one in the text, and $DATAFOLDER is stored unexpanded, so code
// using this default must resolve it.
inline const QString kVTDefaultFolder = QStringLiteral("$DATAFOLDER\\VoiceTracks");
inline const QString kVTOptionsSection = QStringLiteral("Options");
inline const QString kVTProgressBarSection = QStringLiteral("ProgressBar");
inline const QString kVTDefaultEffectPrefix = QStringLiteral("DefaultEffect");
inline const QString kVTPlayerADevice = QStringLiteral("VT_PlayerA");
inline const QString kVTPlayerBDevice = QStringLiteral("VT_PlayerB");
inline const QString kVTMicDevice = QStringLiteral("VT_Mic");
inline const QString kVTRecorderSection = QStringLiteral("Recorder");
inline const QString kVTPrerollKey = QStringLiteral("Preroll");
