#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <vector>

class IInstanceData;

// A song the iTunes Search API found: its track ID and "artist - track (collection)".
struct TITunesTrack {
  QString TrackID;
  QString Text;
};

// A reply of the search service that is not what the API promises.
class EITunesInvalidReply : public Exception {
public:
  using Exception::Exception;
};

// The address of the search endpoint: category "Trevalon", section "ITunesSearch", key "URL".
QString ITunesSearchURL(const Ref<IInstanceData>& iInstance);
// The songs among the results of a search for the term (the item's artist and title), in reply
// order; other kinds of result (albums, videos) are skipped. Raises EITunesInvalidReply for a reply
// that is no JSON object with "results", and the HTTP client's errors (10 s time-out).
std::vector<TITunesTrack> SearchITunesTracks(const Ref<IInstanceData>& iInstance, const QString& iTerm);
// The songs of a reply body (the part of SearchITunesTracks after the request).
std::vector<TITunesTrack> ParseITunesSearchReply(const QByteArray& iReply);
