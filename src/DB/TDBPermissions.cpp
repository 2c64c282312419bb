/*
 * Holds the rights of a login and enforces them. The station text is what is set and stored;
 * IncUpdateState derives fStationsList from it, and Intersect and RequireUserLevel read that list,
 * so it must change only along with the text. Intersect narrows two sets of rights to what both
 * grant. The Require methods return silently when the right is there and throw an
 * EDBBackendException otherwise.
 */
#include "DB/TDBPermissions.h"

#include "DB/EDBBackendException.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

constexpr int kRefused = 403;

}  // namespace

const QString TDBPermissions::kNoStation = QStringLiteral("-");

const TInstanceObjectClass& TDBPermissions::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBPermissions, TConfigObject>(
      QStringLiteral("TDBPermissions"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("DBPermissions")),
       PersistentFieldsAttribute({
           PersistentEnum(&TDBPermissions::fUserLevel, QStringLiteral("UserLevel"), QStringLiteral("Admin")),
           PersistentEnumSetList(&TDBPermissions::fGeneralPermissions, QStringLiteral("GeneralPermissions"),
                                 QStringLiteral("All")),
           PersistentString(&TDBPermissions::fStations, QStringLiteral("Stations")),
       })});
  return info;
}

TDBPermissions::TDBPermissions(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fStationsList(MakeRef<TStringsAdapter>()) {
  ApplyFieldDefaults(ClassInfo());
}

// Adds no fields: the full rights are simply the defaults a new object gets from the base class.
const TInstanceObjectClass& TDBAllPermissions::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDBAllPermissions, TDBPermissions>(QStringLiteral("TDBAllPermissions"), {});
  return info;
}

// Each piece runs from the end of one separator to the start of the next: in "A, B C" the matches
// at 1 (length 2) and 4 (length 1) give "A", "B" and "C". Two commas in a row give an empty piece,
// and an empty text gives one empty piece, so callers test for that first.
Ref<IStrings> TDBPermissions::SplitStations(const QString& iStations) {
  // The non-empty matches of "\s*,?\s*": a comma with the blanks around it, or blanks alone.
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  // The comma form has to be tried first: with blanks first, "A , B" would split at the blank and
  // again at the comma, with an empty piece between.
  TTrevalonRegExpr separator(QStringLiteral("\\s*,\\s*|\\s+"));
  int start = 0;
  for (bool found = separator.Exec(iStations); found; found = separator.ExecNext()) {
    result->Add(iStations.mid(start, separator.MatchPos(0) - start));
    start = separator.MatchPos(0) + separator.MatchLen(0);
  }
  result->Add(iStations.mid(start));
  return result;
}

void TDBPermissions::IncUpdateState() {
  TConfigObject::IncUpdateState();
  fStationsList->Clear();
  // An empty list means no restriction. Splitting an empty text would add one empty name, and the
  // list would then refuse writes to every real station.
  if (!fStations.isEmpty()) fStationsList->AddStrings(SplitStations(fStations));
}

Ref<IDBPermissions> TDBPermissions::Intersect(const Ref<IDBPermissions>& iValue) {
  TReadGuard guard(*this);
  // The result starts as a copy of these rights and is only narrowed below; without a second side
  // it stays that copy.
  const Ref<IDBPermissions> result = Supports<IDBPermissions>(Clone());
  if (!iValue) return result;
  // Levels are ordered by rights, so the lower of the two wins.
  if (const TDBUserLevel level = iValue->GetUserLevel(); level < fUserLevel) result->SetUserLevel(level);
  // Both sides' general permissions: a login denied a right keeps it denied whatever the back end
  // may do.
  result->SetGeneralPermissions(fGeneralPermissions * iValue->GetGeneralPermissions());
  const QString others = iValue->GetStations();
  // The other side restricts nothing, so the copy keeps this side's stations.
  if (others.isEmpty()) return result;
  if (fStations.isEmpty()) {
    result->SetStations(others);
    return result;
  }
  const Ref<IStrings> otherList = SplitStations(others);
  // Common stations keep this side's order: "A B C" with "C, A" gives "A C".
  QStringList common;
  for (int i = 0; i < fStationsList->GetCount(); ++i)
    if (const QString station = fStationsList->GetItem(i); otherList->Contains(station)) common.append(station);
  // Restrictions without a common station permit none, which an empty text cannot say.
  result->SetStations(common.isEmpty() ? kNoStation : common.join(QLatin1Char(' ')));
  return result;
}

void TDBPermissions::RequireUserLevel(const QString& iStation, TDBUserLevel iLevel) {
  TReadGuard guard(*this);
  if (fUserLevel < iLevel)
    throw EDBBackendException(kRefused, {},
                              FormatText(Translate("You must be %s to perform this operation"),
                                         {TEnum<TDBUserLevel>::ToCaption(iLevel)}));
  // Stations limit writing only. With the list "A B", station "C" is refused for a level above
  // ulReadOnly but passes for ulReadOnly itself; an empty station name or an empty list skips the
  // check.
  if (!iStation.isEmpty() && fStationsList->GetCount() > 0 && !fStationsList->Contains(iStation) &&
      iLevel > ulReadOnly)
    throw EDBBackendException(kRefused, {}, Translate("You have no write permission for this station."));
}

void TDBPermissions::RequireGeneralPermission(TDBGeneralPermission iPermission) {
  TReadGuard guard(*this);
  if (!fGeneralPermissions.Contains(iPermission))
    throw EDBBackendException(kRefused, {},
                              FormatText(Translate("Permission denied for this operation (%s)"),
                                         {TEnum<TDBGeneralPermission>::ToCaption(iPermission)}));
}
