/*
 * Turns player states, start times and overlay settings into the words and coordinates a playlist
 * view paints. The functions hold no state and depend on their arguments alone. The row's state
 * text takes the words for started players from the function shared with the player panels, so
 * both places keep the same wording.
 */
#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeTexts.h"

#include "Classes/Base/DateTimeFormat.h"

QString StartedPlayerStateText(TPlayerState iState) {
  switch (iState) {
    case psPlaying:
      return QStringLiteral("ON AIR");
    case psFading:
      return QStringLiteral("FADE");
    case psEOF:
      return QStringLiteral("EOF");
    case psError:
      return QStringLiteral("ERROR");
    case psPaused:
      return QStringLiteral("PAUSE");
    default:
      return QString();
  }
}

QString PlayerStateText(TPlayerState iState, bool iPFL, bool iIsNext, bool iAutomation, const QString& iCaption,
                        bool iPlayerName) {
  QString text;
  switch (iState) {
    case psEmpty:
      text = QStringLiteral("EMPTY");
      break;
    case psLoading:
      text = QStringLiteral("LOAD");
      break;
    case psLoaded:
      // The order ranks the cases: a loaded player in PFL that is also next reads "PFL", not
      // "NEXT". With none of the three set, the bare caption is returned at once, so that it isn't
      // appended to itself below.
      if (iPFL)
        text = QStringLiteral("PFL");
      else if (iIsNext)
        text = QStringLiteral("NEXT");
      else if (iAutomation)
        text = QStringLiteral("AUTO");
      else
        return iCaption;
      break;
    case psPlaying:
    case psFading:
    case psEOF:
    case psError:
    case psPaused:
      text = StartedPlayerStateText(iState);
      break;
    case psStopped:
      text = QStringLiteral("STOP");
      break;
    default:
      return QStringLiteral("???");
  }
  return iPlayerName ? text + QStringLiteral(" - ") + iCaption : text;
}

QString StartTimeText(TDateTime iStartTime, bool iRealtime, const QString& iClockFormat) {
  // The three markers are compared before any formatting, since the formatter would otherwise
  // print them as times of day.
  if (iStartTime == -2) return QStringLiteral("-");
  if (iStartTime == -1) return QStringLiteral("?");
  if (iStartTime == -3) return QStringLiteral(" ");
  return FormatDateTimeEx(iRealtime ? iClockFormat : QStringLiteral("hh:nn:ss"), iStartTime);
}

// With an area 200 wide, a text 50 wide and a padding of 10, x is 75 centred, 10 for "W" and 140
// for "E". "W" wins over "E" and "N" over "S" when both are given.
QPoint OverlayTextPosition(const QString& iPosition, int iPaddingX, int iPaddingY, QSize iArea, QSize iText) {
  int x = (iArea.width() - iText.width()) / 2;
  if (iPosition.contains(QLatin1Char('W')))
    x = iPaddingX;
  else if (iPosition.contains(QLatin1Char('E')))
    x = iArea.width() - iText.width() - iPaddingX;
  int y = (iArea.height() - iText.height()) / 2;
  if (iPosition.contains(QLatin1Char('N')))
    y = iPaddingY;
  else if (iPosition.contains(QLatin1Char('S')))
    y = iArea.height() - iText.height() - iPaddingY;
  return {x, y};
}

bool ReadsRightToLeft(bool iRTLTextOption, const QString& iText) {
  // By the characters' Unicode direction, not by a range of code points: a fixed range missed
  // Syriac, Thaana, the Arabic supplements and the presentation forms.
  return iRTLTextOption && iText.isRightToLeft();
}
