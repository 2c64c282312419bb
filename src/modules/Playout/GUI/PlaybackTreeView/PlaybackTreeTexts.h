#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QPoint>
#include <QSize>
#include <QString>

// The texts and places a playlist view draws, apart from the drawing itself.

// The word the playlist view and the player panels both show for a player that has started:
// "ON AIR", "FADE", "EOF", "ERROR" or "PAUSE"; empty for the other states, which each shows its own way.
QString StartedPlayerStateText(TPlayerState iState);

// What the "Time" column says for a player holding the row's item: the player's state ("PFL",
// "NEXT", "AUTO" or its caption when loaded), with the player's caption after " - " when
// iPlayerName is set (not after the bare caption and "???").
QString PlayerStateText(TPlayerState iState, bool iPFL, bool iIsNext, bool iAutomation, const QString& iCaption,
                        bool iPlayerName);

// The start time of a row as the "Time" column shows it: "-" for an overflow (-2), "?" for an
// unknown start (-1), a blank for an item with padding (-3), else the time by iClockFormat for a
// real-time start and by "hh:nn:ss" otherwise.
QString StartTimeText(TDateTime iStartTime, bool iRealtime, const QString& iClockFormat);

// Where the overlay's text goes: "W" left and "E" right, "N" top and "S" bottom, each with its
// padding; centred in a direction without a letter. Letters are matched case-sensitively.
QPoint OverlayTextPosition(const QString& iPosition, int iPaddingX, int iPaddingY, QSize iArea, QSize iText);

// Whether a title, artist or comment reads right to left: with the right-to-left option on, when
// the text's first strongly directional character is a right-to-left one (Hebrew, Arabic and its
// supplements and presentation forms, Syriac, Thaana, N'Ko …).
bool ReadsRightToLeft(bool iRTLTextOption, const QString& iText);
