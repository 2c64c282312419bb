/*
 * Checks how a permissions object grants or refuses an operation, how two such objects are
 * combined, and how they are stored. Three settings work together: a user level, a text of station
 * numbers and a set of general permissions. A check returns quietly or throws a back end exception
 * with code 403, which Outcome turns into text for comparison. Intersecting narrows all three
 * settings at once, and the stored forms leave out what equals a new object's values.
 */
#include "TDBTest.h"

#include "DB/EDBBackendException.h"
#include "DB/TDBPermissions.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <gtest/gtest.h>

class DBPermissions : public TDBTest {
protected:

  // Builds an object from its three settings; what a case leaves out is unrestricted. An explicit
  // {} as the last argument is different from leaving it out: it grants no general permission at
  // all.
  Ref<IDBPermissions> Permissions(TDBUserLevel iLevel, const QString& iStations = {},
                                  TDBGeneralPermissions iGeneral = TDBGeneralPermissions::AllValues()) {
    const Ref<IDBPermissions> result = MakeRef<TDBPermissions>(Instance());
    result->SetUserLevel(iLevel);
    result->SetStations(iStations);
    result->SetGeneralPermissions(iGeneral);
    return result;
  }

  // "pass", or the code and message of the refusal.
  template <class TCheck>
  static QString Outcome(TCheck&& iCheck) {
    // Only back end exceptions become text. Any other exception passes through and fails the test
    // instead of being taken for a refusal.
    try {
      iCheck();
      return QStringLiteral("pass");
    } catch (const EDBBackendException& refusal) {
      // Checked in passing for each refusal: the content sent along is the same text as the
      // message.
      EXPECT_EQ(refusal.Content(), refusal.Message());
      return QString::number(refusal.Code()) + u' ' + refusal.Message();
    }
  }
};

TEST_F(DBPermissions, ANewObjectGrantsEverything) {
  const Ref<IDBPermissions> permissions = MakeRef<TDBPermissions>(Instance());
  EXPECT_EQ(permissions->GetUserLevel(), ulAdmin);
  EXPECT_EQ(permissions->GetGeneralPermissions(), TDBGeneralPermissions::AllValues());
  EXPECT_EQ(permissions->GetStations(), "");
  // Station "7" is named nowhere, but an empty station text restricts nothing, so even the highest
  // level is granted for it.
  EXPECT_EQ(Outcome([&] { permissions->RequireUserLevel("7", ulAdmin); }), "pass");
  EXPECT_EQ(Outcome([&] { permissions->RequireGeneralPermission(gpDeleteFiles); }), "pass");
  // Administrator level, all general permissions and an empty station text are the values of a new
  // object, so only the class name is written.
  EXPECT_EQ(permissions->Save()->AsJSon(), R"({"Class":"TDBPermissions"})");
}

// The level decides first; a station restriction then refuses writing (any level above read-only)
// for a station it does not name.
TEST_F(DBPermissions, TheLevelAndTheStationsDecideEveryCheck) {
  // Level and Stations belong to the permissions object; Station and Required are the arguments of
  // the check made on it.
  struct TCase {
    TDBUserLevel Level;
    const char* Stations;
    const char* Station;
    TDBUserLevel Required;
    const char* Outcome;
  };
  // Stations are compared as whole entries: "1, 12" does not allow "2" although the digit occurs
  // in 12. Commas, blanks or both separate the entries. A check without a station is not affected
  // by the restriction, and an empty restriction allows any station, here 99.
  const TCase cases[] = {
      {ulDJ, "1, 12", "12", ulDJ, "pass"},
      {ulAdmin, "1, 12", "12", ulDJ, "pass"},
      {ulStudio, "1, 12", "12", ulDJ, "403 You must be DJ to perform this operation"},
      {ulDJ, "1, 12", "2", ulStudio, "403 You have no write permission for this station."},
      {ulDJ, "1, 12", "2", ulReadOnly, "pass"},
      {ulDJ, "1, 12", "", ulDJ, "pass"},
      {ulDJ, "1,12", "1", ulDJ, "pass"},
      {ulDJ, "1 12", "12", ulDJ, "pass"},
      {ulDJ, "", "99", ulDJ, "pass"},
      {ulStudio, "", "", ulManager, "403 You must be Manager to perform this operation"},
      {ulReadOnly, "", "", ulReadOnly, "pass"},
      {ulManager, "4", "3", ulFolderManager, "403 You have no write permission for this station."},
      // The level is checked before the station.
      {ulStudio, "4", "3", ulAdmin, "403 You must be Administrator to perform this operation"},
  };
  for (const TCase& c : cases) {
    const Ref<IDBPermissions> permissions = Permissions(c.Level, c.Stations);
    EXPECT_EQ(Outcome([&] { permissions->RequireUserLevel(c.Station, c.Required); }), c.Outcome)
        << TEnum<TDBUserLevel>::ToKey(c.Level).toStdString() << " [" << c.Stations << "] station " << c.Station
        << " needs " << TEnum<TDBUserLevel>::ToKey(c.Required).toStdString();
  }
}

TEST_F(DBPermissions, AMissingGeneralPermissionIsRefusedWithItsCaption) {
  // The administrator level does not stand in for a general permission: delete is refused although
  // the level is the highest.
  const Ref<IDBPermissions> permissions = Permissions(ulAdmin, {}, {gpDownloadFiles});
  EXPECT_EQ(Outcome([&] { permissions->RequireGeneralPermission(gpDownloadFiles); }), "pass");
  EXPECT_EQ(Outcome([&] { permissions->RequireGeneralPermission(gpDeleteFiles); }),
            "403 Permission denied for this operation (Delete audio files)");
}

// The result has the lower level and the common stations in the order of the object Intersect is
// called on. Two cases here differ from the rule the system was first given: the general
// permissions are those both sides grant (not only the called object's), and restrictions without a
// common station give "-", which permits no station for writing (an empty text would permit all).
TEST_F(DBPermissions, AnIntersectionGrantsWhatBothSidesGrant) {
  // The first three settings are those of the object Intersect is called on, the Other ones those
  // of its argument.
  struct TCase {
    const char* Name;
    TDBUserLevel Level;
    const char* Stations;
    TDBGeneralPermissions General;
    TDBUserLevel OtherLevel;
    const char* OtherStations;
    TDBGeneralPermissions OtherGeneral;
    TDBUserLevel ResultLevel;
    const char* ResultStations;
    TDBGeneralPermissions ResultGeneral;
  };
  const TDBGeneralPermissions all = TDBGeneralPermissions::AllValues();
  // In the lists the called object leads: "1,2,3" with "3 1" gives "1 3", and the other way round
  // "3 1". The result is joined with single blanks whatever the inputs used. Names match in any
  // letter case but keep the called object's spelling, so "a1 B2" with "b2" gives "B2". An empty
  // list on one side takes over the other side's list.
  const TCase cases[] = {
      {"admin with a restricted DJ", ulAdmin, "", all, ulDJ, "4 7", all, ulDJ, "4 7", all},
      {"a restricted DJ with an admin", ulDJ, "4 7", all, ulAdmin, "", all, ulDJ, "4 7", all},
      {"commas with blanks", ulAdmin, "1,2,3", all, ulAdmin, "3 1", all, ulAdmin, "1 3", all},
      {"blanks with commas", ulAdmin, "3 1", all, ulAdmin, "1, 2, 3", all, ulAdmin, "3 1", all},
      {"a station in any letter case", ulAdmin, "a1 B2", all, ulAdmin, "b2", all, ulAdmin, "B2", all},
      {"disjoint restrictions permit no station", ulManager, "1 2", all, ulDJ, "3", all, ulDJ, "-", all},
      {"a login denied deleting stays denied", ulAdmin, "", all, ulManager, "", {gpDownloadFiles}, ulManager, "",
       {gpDownloadFiles}},
      {"a back end without downloads gives none", ulStudio, "", {gpDeleteFiles}, ulAdmin, "", all, ulStudio, "",
       {gpDeleteFiles}},
  };
  for (const TCase& c : cases) {
    const Ref<IDBPermissions> result =
        Permissions(c.Level, c.Stations, c.General)->Intersect(Permissions(c.OtherLevel, c.OtherStations, c.OtherGeneral));
    EXPECT_EQ(result->GetUserLevel(), c.ResultLevel) << c.Name;
    EXPECT_EQ(result->GetStations(), c.ResultStations) << c.Name;
    EXPECT_EQ(result->GetGeneralPermissions(), c.ResultGeneral) << c.Name;
  }
}

TEST_F(DBPermissions, IntersectingWithNilGivesAnIndependentEqualClone) {
  // All three settings differ from those of a new object, so a clone that missed one of them would
  // not be equal.
  const Ref<IDBPermissions> own = Permissions(ulFolderManager, "5", {gpDownloadFiles});
  const Ref<IDBPermissions> clone = own->Intersect({});
  EXPECT_TRUE(clone->Equals(own));
  // Changing the clone must leave the original alone, which shows that the two share no level.
  clone->SetUserLevel(ulReadOnly);
  EXPECT_EQ(own->GetUserLevel(), ulFolderManager);
}

TEST_F(DBPermissions, DisjointRestrictionsRefuseEveryWriteButLetReadsPass) {
  // Both sides are administrators, so the refusals below can come only from the stations and not
  // from the level.
  const Ref<IDBPermissions> result = Permissions(ulAdmin, "1")->Intersect(Permissions(ulAdmin, "2"));
  for (const char* station : {"1", "2"})
    EXPECT_EQ(Outcome([&] { result->RequireUserLevel(station, ulStudio); }),
              "403 You have no write permission for this station.")
        << station;
  // Reading passes because the station restriction applies only to levels above read-only.
  EXPECT_EQ(Outcome([&] { result->RequireUserLevel("1", ulReadOnly); }), "pass");
  // Intersected again, it stays without a station.
  EXPECT_EQ(result->Intersect(Permissions(ulAdmin, "1"))->GetStations(), "-");
}

TEST_F(DBPermissions, TheStoredFormsRoundTrip) {
  const Ref<IDBPermissions> permissions = Permissions(ulDJ, "1, 12", {gpDownloadFiles});
  // The station text is written as it was set, with its comma and blank, and not rebuilt from the
  // parsed entries.
  EXPECT_EQ(permissions->GetXML(),
            R"(<DBPermissions Class="TDBPermissions"><UserLevel>DJ</UserLevel>)"
            R"(<GeneralPermissions>DownloadFiles</GeneralPermissions><Stations>1, 12</Stations></DBPermissions>)");
  EXPECT_EQ(permissions->Save()->AsJSon(),
            R"({"Class":"TDBPermissions","GeneralPermissions":"DownloadFiles","Stations":"1, 12","UserLevel":"DJ"})");

  // Both targets start as new objects that grant everything, so each of the three settings has to
  // come from the stored form for the comparison to hold.
  const Ref<IDBPermissions> fromXML = MakeRef<TDBPermissions>(Instance());
  fromXML->LoadFromXML(permissions->GetXMLDoc()->GetDocumentElement());
  const Ref<IDBPermissions> fromJSON = MakeRef<TDBPermissions>(Instance());
  fromJSON->Load(permissions->Save());
  for (const Ref<IDBPermissions>& loaded : {fromXML, fromJSON}) {
    EXPECT_TRUE(loaded->Equals(permissions));
    // The station list is rebuilt from the loaded text.
    EXPECT_EQ(Outcome([&] { loaded->RequireUserLevel("2", ulDJ); }),
              "403 You have no write permission for this station.");
    // Together with the refusal for "2" this shows that the parsed entries match the loaded text,
    // not just the text itself.
    EXPECT_EQ(Outcome([&] { loaded->RequireUserLevel("12", ulDJ); }), "pass");
  }
  // No general permission is written as "-".
  const Ref<IDBPermissions> none = Permissions(ulAdmin, {}, {});
  // "-" has to be written because a missing entry stands for all permissions, as a new object's
  // stored form shows. Level and stations are left out here, being those of a new object.
  EXPECT_EQ(none->Save()->AsJSon(), R"({"Class":"TDBPermissions","GeneralPermissions":"-"})");
}
