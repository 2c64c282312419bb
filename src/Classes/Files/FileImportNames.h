#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

// What an audio file's name tells about the item made from it.
struct TImportFileName {
  QString Title;
  QString Artist;
  QString ExternalID;
  // The attribute "Year" when the name carried one.
  QString Year;
  // " [c-r-e-k]" at the end of the title: cue in, ramp 1 and end offset in tenths of a second, and
  // the kind of end marker (0 start next, 1 to 9 fade out, 10 cue out).
  bool HasBracket = false;
  int CueIn = 0;
  int Ramp1 = 0;
  int EndOffset = 0;
  int EndKind = 0;
};

// External ID ("##id", or the whole name), title and artist (" -- ", " - ", "(artist) title") and
// the bracket group, from the file name without folder and extension, as the options ask.
TImportFileName ParseImportFileName(const QString& iFilename, TFileImportOptions iOptions);

// The seconds of a name that ends in "~4.5" (folder included, extension excluded); false otherwise.
bool ParseTildeSeconds(const QString& iFilename, double& oSeconds);

using TCuePositionSetter = std::function<void(TCuePositionType iType, TTimeValue iPosition)>;

// Sets the cue positions the tilde number and the bracket group give, each only while it is still
// wanted (and removes it from ioWanted): the tilde as start next, outro or fade out by the options,
// at the duration less the number (not below 0); then cue in, ramp 1 and the end marker.
void ApplyFileNameCuePositions(const QString& iFilename, const TImportFileName& iName, TTimeValue iDuration,
                               TFileImportOptions iOptions, bool iTilde, TCuePositionTypes& ioWanted,
                               const TCuePositionSetter& iSet);

// A text file's dummy item: "#TITLE", "#ARTIST" and "#DURATION" lines set those (the title is the
// file name otherwise); the other lines, each followed by CR LF, are the comment.
struct TTextItemContent {
  QString Title;
  QString Artist;
  TTimeValue Duration = 0;
  bool HasDuration = false;
  QString Comment;
};
TTextItemContent ParseTextItem(const QString& iFilename, const QStringList& iLines);
