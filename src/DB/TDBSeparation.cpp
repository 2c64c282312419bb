/*
 * Turns artist and title texts into map keys and scores a candidate by how recently those keys
 * were used. BuildArtistGroups has to run before FetchLastUses and the first ArtistNames call,
 * since both widen names through the groups and ArtistNames keeps its answers. FetchLastUses fills
 * the two last-use maps from the database, RecordUse then overwrites entries as slots are filled,
 * and CalculatePenalty reads them. It expects artist names that are already split and grouped, but
 * normalizes the title itself.
 */
#include "DB/TDBSeparation.h"

#include "DB/TDBGeneratorLog.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"

#include <algorithm>

namespace {

// The words and "&" need blanks on both sides, so "Sandy" stays whole, while "/" and ";" split
// without any: "AC/DC" gives AC and DC.
const QString kArtistSplitPattern = QStringLiteral(R"((?i)\s*(/|\s+&\s+|\s+feat\.\s+|\s+and\s+|;)\s*)");
// The match is greedy up to the last "]" and needs a blank before "[". "Song [Live] Part 2"
// becomes "Song Part 2"; a title that starts with "[" keeps that bracket.
const QString kTitleSuffixPattern = QStringLiteral(R"(\s+\[.*\])");

// Only a to z change: artist names compare the same whatever the user's language.
QString AsciiUpperCase(QString iText) {
  // iText is a copy, so the caller's text stays as it was. Letters outside a to z keep their case:
  // "Beyoncé" gives "BEYONCé".
  for (QChar& character : iText)
    if (character >= u'a' && character <= u'z') character = QChar(character.unicode() - 32);
  return iText;
}

QStringList StringsToList(const Ref<IStrings>& iStrings) {
  QStringList result;
  result.reserve(iStrings->GetCount());
  for (int i = 0; i < iStrings->GetCount(); ++i) result.append(iStrings->GetItem(i));
  return result;
}

}  // namespace

QStringList TDBSeparation::SplitArtist(const QString& iArtist) {
  const QStringList pieces = StringsToList(RegExprSplit(kArtistSplitPattern, iArtist));
  // A single piece means that no separator was found, which ends the recursion. Case is folded
  // only here, so every name returned has passed through it.
  if (pieces.size() == 1) return {AsciiUpperCase(pieces.front())};
  QStringList result;
  // Every match takes at least one character, so each piece is shorter than the text.
  for (const QString& piece : pieces) result.append(SplitArtist(piece));
  return result;
}

QStringList TDBSeparation::ExpandArtistGroups(const QStringList& iNames) const {
  QStringList result;
  for (const QString& name : iNames) {
    // The group keys are in upper case, so the name is folded for the lookup. A name without a
    // group is passed on as given, which is why callers hand in the output of SplitArtist.
    const auto group = fArtistGroups.find(AsciiUpperCase(name));
    if (group != fArtistGroups.end())
      result.append(*group->second);
    else if (!name.isEmpty())
      result.append(name);
  }
  return result;
}

QStringList TDBSeparation::ArtistNames(const QString& iArtist) {
  const QString key = AsciiUpperCase(iArtist);
  // Texts that differ only in the case of a to z share an entry, as they split into the same
  // names. Entries are not renewed when groups are added later.
  auto cached = fArtistGroupCache.find(key);
  if (cached == fArtistGroupCache.end())
    cached = fArtistGroupCache.emplace(key, ExpandArtistGroups(SplitArtist(iArtist))).first;
  return cached->second;
}

QString TDBSeparation::NormalizeTitle(const QString& iTitle) {
  // Most titles have no bracket, and the expression needs one.
  if (!iTitle.contains(u'[')) return iTitle.toUpper();
  return StringsToList(RegExprSplit(kTitleSuffixPattern, iTitle)).join(QString()).toUpper();
}

// Entries of the wrong JSON type are skipped one by one, so the remaining groups and names still
// count.
void TDBSeparation::BuildArtistGroups(const QString& iGroupsJSON) {
  const Ref<IPersistentArray> groups = JSONToPersistentArrayOrEmpty(iGroupsJSON);
  for (int g = 0; g < groups->GetCount(); ++g) {
    const Ref<IPersistentStorage> group = groups->GetItem(g);
    if (!group || group->GetType() != ptArray) continue;
    const Ref<IPersistentArray> artists = group->AsArray();
    // The names of a group map to this one list, so an append made through one of them is seen by
    // the others.
    auto names = std::make_shared<QStringList>();
    for (int a = 0; a < artists->GetCount(); ++a) {
      const Ref<IPersistentStorage> artist = artists->GetItem(a);
      // One listed text may hold several artists: "A & B" adds both A and B to the group.
      if (artist && artist->GetType() == ptString) names->append(SplitArtist(artist->AsString()->GetValue()));
    }
    // The loop walks a copy because a name listed twice in one group finds this same list under
    // known, and the append would then change the list being walked.
    for (const QString& name : QStringList(*names)) {
      const auto known = fArtistGroups.find(name);
      if (known != fArtistGroups.end()) {
        fLog.Log(QStringLiteral("Warning: Artist ") + name + QStringLiteral(" appears in multiple artist groups"));
        known->second->append(*names);
      } else {
        fArtistGroups.emplace(name, names);
      }
    }
  }
}

// Runs the same request twice, once per map. Neither map is cleared first, so the answers merge
// with what is already there, and an answer that is not an array adds nothing.
void TDBSeparation::FetchLastUses(const Ref<IDBConnection>& iDatabase, TDateTime iReferenceSlot) {
  struct TKind {
    const char* Caption;
    const char* Parameter;
    TLastUses* Uses;
  };
  const TKind kinds[] = {{"Fetching artists", "artists", &fArtistCache}, {"Fetching titles", "titles", &fTitleCache}};
  for (const TKind& kind : kinds) {
    fLog.Log(QString::fromLatin1(kind.Caption));
    const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
    parameters->Add(QString::fromLatin1(kind.Parameter));
    parameters->AddValue(QStringLiteral("time"), DateTimeToISO(iReferenceSlot, true));
    const Ref<IPersistentStorage> answer = iDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items"),
                                                                     parameters, {}, {});
    if (answer && answer->GetType() == ptArray) {
      const Ref<IPersistentArray> entries = answer->AsArray();
      for (int i = 0; i < entries->GetCount(); ++i) {
        const Ref<IPersistentStorage> entry = entries->GetItem(i);
        if (!entry || entry->GetType() != ptObject) continue;
        const Ref<IPersistentObject> object = entry->AsObject();
        const QString name = object->FindString(QStringLiteral("Name"), {});
        const TDateTime lastUse = ISOToDateTime(object->FindString(QStringLiteral("LastUse"), {}), 0);
        // One artist entry can update several names, and the same name can come from several
        // entries, so each value goes through KeepLatestUse.
        if (kind.Uses == &fArtistCache)
          for (const QString& artist : ExpandArtistGroups(SplitArtist(name))) KeepLatestUse(fArtistCache, artist, lastUse);
        else
          KeepLatestUse(fTitleCache, NormalizeTitle(name), lastUse);
      }
    }
    LogLastUses(*kind.Uses);
  }
}

void TDBSeparation::KeepLatestUse(TLastUses& ioUses, const QString& iKey, TDateTime iValue) {
  // emplace leaves an existing entry alone, so the later time has to be chosen afterwards. With
  // "A" used at 9:00 and "A feat. B" at 11:00, A ends up at 11:00 in either order.
  const auto [place, added] = ioUses.emplace(iKey, iValue);
  if (!added) place->second = std::max(place->second, iValue);
}

void TDBSeparation::LogLastUses(const TLastUses& iUses) {
  if (!fLog.Enabled()) return;
  fLog.Log({});
  fLog.Log(QStringLiteral("Last use:"));
  fLog.Log({});
  for (const auto& [name, lastUse] : iUses)
    fLog.LogFmt(QStringLiteral("%-40.40s  %s"), {name, TDBGeneratorLog::FormatDate(lastUse)});
  fLog.Log({});
}

void TDBSeparation::RecordUse(const QString& iArtist, const QString& iTitle, TDateTime iSlot) {
  // The names include the artist's group, so one play counts for all its members. The slot is
  // stored without a comparison, unlike in KeepLatestUse: the last call wins, even with an earlier
  // slot.
  if (!iArtist.isEmpty())
    for (const QString& name : ArtistNames(iArtist)) fArtistCache[name] = iSlot;
  if (!iTitle.isEmpty()) fTitleCache[NormalizeTitle(iTitle)] = iSlot;
}

// Adds up the shortfalls for track, artist and title. With the default settings and all three last
// used one hour before the slot, the track gives (3 - 1) * 2 = 4, the artist (2 - 1) * 1 = 1 and
// the title (3 - 1) * 1 = 2, so Overall is 7 and Track is 4.
TDBSeparation::TPenalty TDBSeparation::CalculatePenalty(TDateTime iLastUse, const QStringList& iArtistNames,
                                                        const QString& iTitle, const TDBSchedulerSettings& iSettings,
                                                        TDateTime iSlot) {
  TPenalty result;
  if (fLog.Enabled()) fLog.LogFmt(QStringLiteral("Last use: %s"), {TDBGeneratorLog::FormatDate(iLastUse)});
  const int trackHours = SeparationHours(iSlot, iLastUse);
  fLog.LogFmt(QStringLiteral("Track separation is %d"), {trackHours});
  if (trackHours <= iSettings.TrackSeparation) {
    result.Track = (iSettings.TrackSeparation - trackHours) * iSettings.TrackSeparationPenalty;
    result.Overall = result.Track;
  }
  // Starts one hour above the limit, so a candidate without artist names gets no artist penalty.
  // Only the most recently used name counts; the shortfalls of several names are not summed.
  int artistHours = iSettings.ArtistSeparation + 1;
  for (const QString& name : iArtistNames) {
    const int hours = SeparationHours(iSlot, ArtistLastUse(name));
    fLog.LogFmt(QStringLiteral("Artist separation for \"%s\" is %d"), {name, hours});
    artistHours = std::min(artistHours, hours);
  }
  if (artistHours <= iSettings.ArtistSeparation)
    result.Overall += (iSettings.ArtistSeparation - artistHours) * iSettings.ArtistSeparationPenalty;
  // The key must be built as in RecordUse and FetchLastUses, or the lookup misses the entry.
  const QString titleKey = NormalizeTitle(iTitle);
  const int titleHours = SeparationHours(iSlot, TitleLastUse(titleKey));
  fLog.LogFmt(QStringLiteral("Title separation for \"%s\" is %d"), {titleKey, titleHours});
  if (titleHours <= iSettings.TitleSeparation)
    result.Overall += (iSettings.TitleSeparation - titleHours) * iSettings.TitleSeparationPenalty;
  fLog.LogFmt(QStringLiteral("Overall penalty is %d"), {result.Overall});
  return result;
}

TDateTime TDBSeparation::ArtistLastUse(const QString& iName) const {
  const auto found = fArtistCache.find(iName);
  // The 0 for an unknown name lies about a million hours before a present-day slot, far beyond
  // ordinary separation limits. Using find rather than the index operator keeps lookups from
  // adding entries.
  return found == fArtistCache.end() ? 0 : found->second;
}

TDateTime TDBSeparation::TitleLastUse(const QString& iKey) const {
  const auto found = fTitleCache.find(iKey);
  return found == fTitleCache.end() ? 0 : found->second;
}
