/*
 * Answers two GET paths with a playlist's entries and their live playback state. The JSON path is
 * an endpoint registered in the constructor; the XML path is matched in HandleRequestRaw after the
 * base class has had its turn. Both turn the index text into a control through PlaybackControlOf,
 * take a read guard on that control and add the result of GetPlaybackInfo to the saved form of
 * each entry. The text helpers at the top are shared, so the two forms agree on states, times and
 * positions.
 */
#include "modules/Playout/TPlaylistReadRESTPlugin.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/TReadGuard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Group 1 takes digits only, so "/playlist/2/content.xml" hands "2" to PlaybackControlOf and a
// negative index does not match at all.
const QString kPlaylistXMLPattern = QStringLiteral("^/playlist/(\\d+)/content.xml$");

// A start time of -1.0 means that the entry has none (an entry marked played by hand never
// started): it shows as no time rather than as midnight.
QString ContentTimeText(TDateTime iTime) {
  return iTime < 0 ? QString() : FormatDateTimeEx(QStringLiteral("tt"), iTime);
}

// The mark on the entry wins over the player's state: an entry marked as played shows "played"
// whatever iState says.
QString ContentStateText(TPlaylistItemState iItemState, TPlaybackState iState) {
  if (iItemState == pisPlayed) return QStringLiteral("played");
  if (iItemState == pisSkipped) return QStringLiteral("skipped");
  return TEnum<TPlaybackState>::ToKey(iState).toLower();
}

// An entry's real start is the time the playout took when its player started it (sttStarted).
QString ContentStartTimeText(IPlaylistItem& iItem, IPlaylistItemMetadata& iMetadata, TPlaybackState iState) {
  switch (iMetadata.GetState()) {
    case pisPlayed:
      return ContentTimeText(iMetadata.GetStartTime(sttStarted));
    case pisSkipped:
      return {};
    default:
      break;
  }
  // Tested after the switch, so a played entry keeps its real start time even when its error flag
  // is set.
  if (iItem.GetTiming() == timExcluded || iMetadata.GetStatusFlags().Contains(pisfError)) return {};
  // An entry at its end of file still counts as started and shows its real start; one that is
  // merely loaded or waiting shows the calculated time.
  const bool onAir = iState == pbsPlaying || iState == pbsFading || iState == pbsEOF;
  return ContentTimeText(iMetadata.GetStartTime(onAir ? sttStarted : sttCalculated));
}

// The three positions as both answers write them ("." and three decimals), or none when no player
// holds the entry.
std::vector<std::pair<QString, QString>> ContentPositionTexts(const TPlaybackInfo& iInfo) {
  // With an empty list the callers' loops write no position fields at all. Position 0 is a real
  // position, the very start, and is written.
  if (iInfo.PlaybackPosition < 0) return {};
  return {{QStringLiteral("PlaybackPosition"), FormatSecondsInvariant(iInfo.PlaybackPosition)},
          {QStringLiteral("PlaybackEnd"), FormatSecondsInvariant(iInfo.PlaybackEnd)},
          {QStringLiteral("DisplayEnd"), FormatSecondsInvariant(iInfo.DisplayEnd)}};
}

}  // namespace

const TInstanceObjectClass& TPlaylistReadRESTPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaylistReadRESTPlugin, TBaseRESTPlugin>(
      QStringLiteral("TPlaylistReadRESTPlugin"),
      {ClassIDAttribute(QStringLiteral("PlaylistRead")),
       ClassDescriptionAttribute(QStringLiteral("Playlist content (read-only)"))});
  return info;
}

TPlaylistReadRESTPlugin::TPlaylistReadRESTPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseRESTPlugin(iInstance) {
  // The temporary Ref lives until the end of the full expression, so the control stays held while
  // ContentAsJSON works on the plain reference.
  AddEndpoint(QStringLiteral("GET"), QStringLiteral("/playlist/(\\d+)/content"),
              QStringLiteral("Retrieve playlist content"),
              [this](const TRESTRequest&, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                return ContentAsJSON(*PlaybackControlOf(iMatch->GetItem(1)));
              });
}

void TPlaylistReadRESTPlugin::HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) {
  // The base class goes first, and a request it has handled keeps its answer. A path that does not
  // match below leaves the response as the base class left it.
  TBaseRESTPlugin::HandleRequestRaw(iRequest, oResponse);
  if (oResponse.Handled || iRequest.Method != QLatin1String("GET")) return;
  Ref<IStrings> match;
  if (!RegExprMatchToStrings(kPlaylistXMLPattern, iRequest.Document, match, true)) return;
  SetXMLResponse(oResponse, ContentAsXML(*PlaybackControlOf(match->GetItem(1))));
}

Ref<IPlaybackControl> TPlaylistReadRESTPlugin::PlaybackControlOf(const QString& iIndexText) {
  // A number beyond int must not wrap around to a playlist that exists.
  bool valid = false;
  // For "99999999999" toInt returns 0 and clears valid; without the check below the client would
  // get playlist 0. A number that fits int but names no playlist raises its error in
  // GetPlaybackControl.
  const int index = iIndexText.toInt(&valid);
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!valid || !playout) throw ERangeError(Translate("Range check error"));
  return playout->GetPlaybackControl(index);
}

TPlaybackInfo TPlaylistReadRESTPlugin::GetPlaybackInfo(IPlaybackControl& iControl, int iIndex) {
  TPlaybackInfo info;
  // Comes first because the state text and the start time below are both derived from info.State.
  iControl.GetItemPlaybackState(iIndex, info.State, info.PlayerIndex, info.PlaybackPosition);
  const Ref<IPlaylistItem> item = iControl.GetItem(iIndex);
  const Ref<IPlaylistItemMetadata> metadata = iControl.GetMetadata(iIndex);
  info.PlaybackEnd = item->GetEffectivePlaybackEnd();
  info.DisplayEnd = item->GetEffectiveDisplayEnd();
  info.StateText = ContentStateText(metadata->GetState(), info.State);
  info.Time = ContentStartTimeText(*item, *metadata, info.State);
  return info;
}

Ref<IPersistentStorage> TPlaylistReadRESTPlugin::ContentAsJSON(IPlaybackControl& iControl) {
  // Held until the return, so that the indexes of the saved items and those of the live control
  // mean the same entries throughout the loop.
  TReadGuard guard(iControl);
  const Ref<IPersistentStorage> answer = iControl.Save(0);
  Ref<IPersistentArray> items;
  // A saved form without an "Items" array is answered as it is, with no playback state added.
  if (!answer->AsObject()->FindArray(QStringLiteral("Items"), items)) return answer;
  // The smaller count keeps the index valid both in the saved array and in the control.
  const int count = std::min(items->GetCount(), iControl.GetCount());
  for (int i = 0; i < count; ++i) {
    const TPlaybackInfo info = GetPlaybackInfo(iControl, i);
    const Ref<IPersistentObject> element = items->GetItem(i)->AsObject();
    // The entry's own update state here; the XML form carries the playlist's.
    element->SetInteger(QStringLiteral("Version"), iControl.GetItem(i)->GetUpdateState());
    element->SetString(QStringLiteral("State"), info.StateText);
    element->SetString(QStringLiteral("Time"), info.Time);
    // The field is left out when no player holds the entry, whereas "Time" is written even when it
    // is empty.
    if (info.PlayerIndex >= 0) element->SetInteger(QStringLiteral("Player"), info.PlayerIndex);
    for (const auto& [name, text] : ContentPositionTexts(info)) element->SetString(name, text);
  }
  return answer;
}

Ref<ISXMLDocument> TPlaylistReadRESTPlugin::ContentAsXML(IPlaybackControl& iControl) {
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  // Declared after the document, so the lock is not held while the empty document is created; it
  // covers all reading of the playlist below.
  TReadGuard guard(iControl);
  // Read under the lock, so that the root and every entry carry the same number.
  const QString version = QString::number(iControl.GetUpdateState());
  const Ref<ISXMLNode> root = document->CreateElement(QStringLiteral("Playlist"));
  document->SetDocumentElement(root);
  root->SetAttribute(QStringLiteral("Version"), version);
  for (int i = 0, count = iControl.GetCount(); i < count; ++i) {
    const TPlaybackInfo info = GetPlaybackInfo(iControl, i);
    // The entry creates its element in this same document; the playback attributes are then added
    // to it before it is appended to the root.
    const Ref<ISXMLNode> element = iControl.GetItem(i)->SaveAsXML(document, 0);
    element->SetAttribute(QStringLiteral("Version"), version);
    element->SetAttribute(QStringLiteral("State"), info.StateText);
    element->SetAttribute(QStringLiteral("Time"), info.Time);
    if (info.PlayerIndex >= 0)
      element->SetAttribute(QStringLiteral("Player"), QString::number(info.PlayerIndex));
    for (const auto& [name, text] : ContentPositionTexts(info)) element->SetAttribute(name, text);
    root->AppendChild(element);
  }
  return document;
}
