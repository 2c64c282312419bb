/*
 * A small state machine splits the stream: audio bytes are passed on at once while fAudioLeft
 * counts down, and metadata bytes gather in fBlock until fMetaLeft is 0. The state outlives each
 * Feed call, so a network chunk may end anywhere, even inside a block. IcyStreamTitle is the
 * separate step that takes the title out of a delivered block.
 */
#include "modules/Audio/TIcyStreamParser.h"

#include "Classes/Formats/TTrevalonRegExpr.h"

#include <algorithm>

TIcyStreamParser::TIcyStreamParser(int iInterval, TAudioSink iAudio, TMetaSink iMeta)
    : fInterval(iInterval), fAudio(std::move(iAudio)), fMeta(std::move(iMeta)), fAudioLeft(iInterval) {}

void TIcyStreamParser::Feed(const char* iData, qsizetype iSize) {
  if (fInterval <= 0) {
    if (iSize > 0) fAudio(iData, iSize);
    return;
  }
  while (iSize > 0) {
    if (!fInMeta) {
      const qsizetype audio = std::min(iSize, fAudioLeft);
      if (audio > 0) fAudio(iData, audio);
      iData += audio;
      iSize -= audio;
      fAudioLeft -= audio;
      // If the chunk ends with the interval, fAudioLeft stays 0 and the next call comes straight
      // here. A length byte of 3 announces 48 bytes; 0 starts the next interval at once.
      if (fAudioLeft == 0 && iSize > 0) {
        fMetaLeft = static_cast<unsigned char>(*iData) * 16;
        ++iData;
        --iSize;
        fBlock.clear();
        fInMeta = fMetaLeft > 0;
        if (!fInMeta) fAudioLeft = fInterval;
      }
      continue;
    }
    const qsizetype meta = std::min(iSize, fMetaLeft);
    fBlock.append(iData, meta);
    iData += meta;
    iSize -= meta;
    fMetaLeft -= meta;
    if (fMetaLeft == 0) {
      fInMeta = false;
      fAudioLeft = fInterval;
      const qsizetype end = fBlock.indexOf('\0');
      if (end >= 0) fBlock.truncate(end);
      if (!fBlock.isEmpty()) fMeta(fBlock);
    }
  }
}

bool IcyStreamTitle(const QByteArray& iMeta, QString& oTitle) {
  // ICY metadata is 8-bit text; servers send UTF-8 nowadays, older ones Latin-1.
  QString text = QString::fromUtf8(iMeta);
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(iMeta);
  // The lazy group stops at the first quote followed by a semicolon, so an apostrophe within a
  // title survives.
  TTrevalonRegExpr expression(QStringLiteral("StreamTitle='(.*?)';"));
  if (!expression.Exec(text)) return false;
  oTitle = expression.Match(1);
  return true;
}
