#pragma once

#include "DB/TDBSchedulerSettings.h"
#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class IDBConnection;
class TDBGeneratorLog;

// The playlist generator's memory of when every artist and title was last played, and the penalty
// that turns the separations of a candidate into one number. Artist texts are split into names
// ("A feat. B & C" gives A, B and C) and the names widened by the database's artist groups; names
// are kept in ASCII upper case, titles as keys without a bracketed suffix in upper case. Lives as
// long as its generator; used by one thread.
class TDBSeparation {
public:
  // Points for one candidate: the overall penalty and the part of it its own track caused.
  struct TPenalty {
    int Overall = 0;
    int Track = 0;
  };

  explicit TDBSeparation(TDBGeneratorLog& iLog) : fLog(iLog) {}

  // The names of an artist text: split at "/", ";" and " & ", " feat. ", " and " (any case, the
  // words with blanks around them), each in ASCII upper case; an empty text gives one empty name.
  static QStringList SplitArtist(const QString& iArtist);
  // Every name replaced by the names of its group, empty names dropped; duplicates stay.
  QStringList ExpandArtistGroups(const QStringList& iNames) const;
  // The grouped names of an artist text, computed once per text.
  QStringList ArtistNames(const QString& iArtist);
  // The title without anything from a blank and "[" to the last "]", in upper case.
  static QString NormalizeTitle(const QString& iTitle);

  // The groups of the configuration value "ArtistGroups" (a JSON array of arrays of artist texts;
  // anything else gives none). A name already in a group is warned about and joins the two groups.
  void BuildArtistGroups(const QString& iGroupsJSON);
  // The last uses of all artists and titles before the reference slot ("/items" with "artists" and
  // "titles"), logged as tables. Raises the request's failure.
  void FetchLastUses(const Ref<IDBConnection>& iDatabase, TDateTime iReferenceSlot);
  // An item with this artist and title goes on air in the hour that starts at iSlot.
  void RecordUse(const QString& iArtist, const QString& iTitle, TDateTime iSlot);
  TPenalty CalculatePenalty(TDateTime iLastUse, const QStringList& iArtistNames, const QString& iTitle,
                            const TDBSchedulerSettings& iSettings, TDateTime iSlot);

  // 0 when never used.
  TDateTime ArtistLastUse(const QString& iName) const;
  TDateTime TitleLastUse(const QString& iKey) const;

private:
  using TLastUses = std::map<QString, TDateTime>;
  static void KeepLatestUse(TLastUses& ioUses, const QString& iKey, TDateTime iValue);
  void LogLastUses(const TLastUses& iUses);

  TDBGeneratorLog& fLog;
  // Several names share one group list.
  std::map<QString, std::shared_ptr<QStringList>> fArtistGroups;
  std::map<QString, QStringList> fArtistGroupCache;
  // Ordered maps, so that the logged tables come out the same in every run.
  TLastUses fArtistCache;
  TLastUses fTitleCache;
};
