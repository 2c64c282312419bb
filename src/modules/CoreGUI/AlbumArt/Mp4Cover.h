#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The cover picture of an MPEG-4 audio file: the box at "moov.udta.meta.ilst.covr.data", found
// by walking the boxes from the start of the file. Its type indicator gives the MIME type (13
// "image/jpeg", 14 "image/png", anything else "image/jpeg"). False when the file has no such box.
// Raises Exception for a damaged file: a box smaller than its own header, or a picture that claims
// more bytes than the file has left (checked before anything is allocated for it). A cover box
// without picture bytes is no cover.
bool ReadMp4Cover(QIODevice& ioFile, QString& oMimeType, QByteArray& oData);
