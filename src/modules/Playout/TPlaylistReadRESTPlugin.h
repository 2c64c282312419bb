#pragma once

#include "modules/REST/TBaseRESTPlugin.h"
#include "Classes/Formats/TrevalonTypes.h"

class IPlaybackControl;
class IPersistentStorage;
class ISXMLDocument;

// What a remote client learns of one playlist entry's playback.
struct TPlaybackInfo {
  TPlaybackState State = pbsNone;
  // "played", "skipped", or the state's key in lower case ("playing", "eof", …).
  QString StateText;
  // The start time in the user's long time format; empty when the entry has none to show.
  QString Time;
  // The player holding the entry; negative when none does.
  int PlayerIndex = -1;
  // Seconds into the entry in its player; negative when no player holds it or it cannot cue.
  TTimeValue PlaybackPosition = -1;
  TTimeValue PlaybackEnd = 0;
  TTimeValue DisplayEnd = 0;
};

// Lets a REST client read a playlist with its live playback state: GET "/playlist/<n>/content"
// answers the playback control's JSON form, GET "/playlist/<n>/content.xml" an XML document, each
// entry with its state, start time, player and positions. n is the playlist's 0-based index; one
// without a playlist raises ERangeError, which the server answers as an error. Each answer is built
// under one read lock of the playlist, so it shows one consistent state of the list and its
// players. Requests arrive on the server's connection threads.
class TPlaylistReadRESTPlugin : public TBaseRESTPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistReadRESTPlugin(const Ref<IInstanceData>& iInstance);

  void HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) override;

  // The entry at iIndex; the caller holds the control's read lock.
  static TPlaybackInfo GetPlaybackInfo(IPlaybackControl& iControl, int iIndex);

private:
  // The playback control whose index the path gave as decimal text.
  Ref<IPlaybackControl> PlaybackControlOf(const QString& iIndexText);
  static Ref<IPersistentStorage> ContentAsJSON(IPlaybackControl& iControl);
  static Ref<ISXMLDocument> ContentAsXML(IPlaybackControl& iControl);
};
