#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A file format the layer decodes, as the running FFmpeg provides it.
struct TAudioFileFormat {
  QString Name;            // FFmpeg's demuxer ("wav", "mp3", "mov,mp4,m4a,3gp,3g2,mj2")
  QString Description;     // FFmpeg's long name of it
  QStringList Extensions;  // lower case, without the dot ("wav", "bwf")
};

// The audio file formats that this FFmpeg can demux and decode, with their file extensions: the
// containers of audio among FFmpeg's demuxers, each listed when FFmpeg has that demuxer and the
// decoder of its usual codec; the extensions are FFmpeg's own for the demuxer (what is not audio
// left out) and the usual ones it does not name. Computed once; any thread.
const QList<TAudioFileFormat>& AudioFileFormats();
