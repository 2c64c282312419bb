#pragma once

#include <QString>

// The logger's messages. The sender is the logger; the values, in this order:
// "ITEM_START": item (Ref<IBasePlaylistItem>), region (uint), on air (bool), unique ID (text).
inline const QString kItemStartMessage = QStringLiteral("ITEM_START");
// "ITEM_STOP": as "ITEM_START", then the duration in seconds (double).
inline const QString kItemStopMessage = QStringLiteral("ITEM_STOP");
// "ITEM_CURRENTTITLE": item, region, title (text). For other subsystems; the logger ignores it.
inline const QString kItemCurrentTitleMessage = QStringLiteral("ITEM_CURRENTTITLE");
// "LOGGER_SYSTEMLOG": category (uint), message (text), local only (bool).
inline const QString kLoggerSystemLogMessage = QStringLiteral("LOGGER_SYSTEMLOG");
