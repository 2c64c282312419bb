#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// An ID3v2 tag (versions 2.3 and 2.4) as a list of frames: read from the block at the start of an
// MP3 file, changed frame by frame and written back. Frames the tag does not understand (compressed,
// encrypted, version 2.2) are kept as they are when the tag carries them over, and read as empty.
// Reading never trusts a size: a frame reaching beyond its tag ends the list.
class TID3v2Tag {
public:
  struct TFrame {
    QByteArray ID;     // four characters
    QByteArray Data;   // the frame's body, unsynchronisation undone
    bool Opaque = false;  // compressed or encrypted: kept, never interpreted
  };

  // The size of the tag at the start of iBytes (header, body and footer), 0 when there is none.
  static qint64 TagSize(const QByteArray& iHeader);
  // Parses a whole tag block; false (and no frames) when it is not one.
  bool Parse(const QByteArray& iBlock);

  const std::vector<TFrame>& Frames() const { return fFrames; }

  // The strings of a text frame (T???, not TXXX); several for a list frame (version 2.4 separates
  // them by 0, version 2.3 by "/" in artist-like frames, which stay one string here).
  QStringList TextList(const QByteArray& iID) const;
  QString Text(const QByteArray& iID) const { return TextList(iID).join(QStringLiteral("/")); }
  // The user-text frames (TXXX) as description and text, in order.
  std::vector<std::pair<QString, QString>> UserTexts() const;
  // The first comment frame's text, and whether there is one.
  bool Comment(QString& oText) const;
  // Comment-like frames (COMM, USLT): the text when the description equals iDescription.
  bool ContentText(const TFrame& iFrame, const QString& iDescription, QString& oText) const;
  // The first picture of that type (3: front cover) with its MIME type as the frame gives it;
  // false when there is none.
  bool Picture(int iPictureType, QString& oMimeType, QByteArray& oData) const;
  bool FrontCover(QString& oMimeType, QByteArray& oData) const { return Picture(3, oMimeType, oData); }
  // Decoded text of a URL frame (W???) or a user URL frame (WXXX).
  static QString UrlOf(const TFrame& iFrame);
  // A frame's body read as the text of a text frame.
  static QStringList DecodeTextFrame(const QByteArray& iData);

  // Changes: a text frame set to the strings (removed when empty), user-text frames removed by
  // their exact description, a user-text frame appended.
  void SetTextList(const QByteArray& iID, const QStringList& iValues);
  void RemoveUserTexts(const QString& iDescription);
  void AddUserText(const QString& iDescription, const QString& iText);

  // The tag in version 2.4, texts in UTF-8, without padding.
  QByteArray Serialize() const;
  // Replaces the tag at the start of the MP3 file iPath with this one (the audio after the old tag
  // is kept); the file is rewritten atomically. Raises EFileError when it cannot be read or written.
  void WriteToFile(const QString& iPath) const;

private:
  int fVersion = 4;
  std::vector<TFrame> fFrames;
};
