// Advertising campaigns: the campaigns of an item, their replacement, and the campaigns running on
// a date for the advertising scheduler.
#include "DB/SQL/TSQLRoute.h"

#include "Classes/Base/TimeText.h"

namespace {

// Both selections share the columns and the JSON building in LoadCampaigns; they differ in the
// filter and in whether a campaign names its item.
enum class TCampaignSelection { OfItem, OfDate };

// LoadCampaigns reads these columns by position, 1 for the item to 9 for enabled, so a change of
// order here has to be made there too. The blank at the end separates the text from the WHERE or
// JOIN added to it.
const QString kCampaignColumns = QStringLiteral(
    "SELECT ic.item, ic.campaign, ic.description, ic.pos, ic.priority, ic.reminder, ic.not_before, ic.not_after, "
    "ic.enabled FROM item_campaigns ic ");

// The text of an uploaded ID, whether it came as a JSON string or a number.
QString CampaignElementText(const Ref<IPersistentStorage>& iElement) {
  // Both "12" and 12 give the text 12, so the callers need only one conversion to a number.
  return iElement->GetType() == ptString ? iElement->AsString()->GetValue() : iElement->AsJSon(false, false);
}

// Item and campaign together identify a campaign in all four tables. Every statement passed here
// must name its parameters "item" and "campaign".
void BindCampaignKey(ISQLPreparedStatement& iStatement, int iItem, int iCampaign) {
  iStatement.SetIntByName(QStringLiteral("item"), iItem);
  iStatement.SetIntByName(QStringLiteral("campaign"), iCampaign);
}

// The campaigns of one item, or those booked for the request's station that run at some time of
// iDate (NotBefore before its end, NotAfter after its start: a campaign that begins at 10:00 runs
// that day). Only the campaigns of a date name their item.
// Campaigns and their lists come in the order of their keys, the same on every server.
Ref<IPersistentArray> LoadCampaigns(TSQLRequest& iRequest, TCampaignSelection iSelection, int iItem, TDateTime iDate) {
  Ref<ISQLPreparedStatement> campaigns;
  if (iSelection == TCampaignSelection::OfItem) {
    campaigns = iRequest.Prepare(kCampaignColumns + QStringLiteral("WHERE ic.item=:item ORDER BY ic.campaign"));
    campaigns->SetIntByName(QStringLiteral("item"), iItem);
  } else {
    // The inner join keeps only campaigns booked for the station, so one without stations is not
    // found by date. A missing bound leaves that side open. Both comparisons are strict: a
    // campaign ending exactly at midnight no longer counts for the day that begins then, and one
    // starting at the next midnight does not count yet.
    campaigns = iRequest.Prepare(
        kCampaignColumns +
        QStringLiteral("JOIN item_campaign_stations ibs ON ibs.item=ic.item AND ibs.campaign=ic.campaign WHERE "
                       "ibs.station=:station AND (ic.not_before IS NULL OR ic.not_before < :nextdate) AND "
                       "(ic.not_after IS NULL OR ic.not_after > :date) ORDER BY ic.item, ic.campaign"));
    campaigns->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
    // Bound as a date-time, so that it compares with the stored date-times in every dialect.
    campaigns->SetTimestampByName(QStringLiteral("date"), iDate);
    // A TDateTime counts days, so adding 1 gives the following midnight. If the date is day 100, a
    // campaign starting at 10:00 that day (about 100.42) lies before 101 and is found.
    campaigns->SetTimestampByName(QStringLiteral("nextdate"), iDate + 1);
  }
  // The three detail statements are prepared once and run again for each campaign with a new key.
  const Ref<ISQLPreparedStatement> stations =
      iRequest.Prepare(QStringLiteral("SELECT station FROM item_campaign_stations WHERE item=:item AND campaign=:campaign ORDER BY station"));
  const Ref<ISQLPreparedStatement> regions =
      iRequest.Prepare(QStringLiteral("SELECT region FROM item_campaign_regions WHERE item=:item AND campaign=:campaign ORDER BY region"));
  const Ref<ISQLPreparedStatement> entries = iRequest.Prepare(
      QStringLiteral("SELECT weekday, hour, block FROM item_campaign_entries WHERE item=:item AND campaign=:campaign "
                     "ORDER BY weekday, hour, block"));

  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = campaigns->ExecuteQueryPrepared();
  while (rows->Next()) {
    // The key is read as numbers because it is bound again for the detail queries below.
    const int item = rows->GetInt(1);
    const int campaign = rows->GetInt(2);
    const Ref<IPersistentObject> object = result->AddObject();
    if (iSelection == TCampaignSelection::OfDate) object->SetString(QStringLiteral("Item"), rows->GetString(1));
    object->SetString(QStringLiteral("Description"), rows->GetString(3));
    object->SetString(QStringLiteral("Position"), rows->GetString(4));
    object->SetInteger(QStringLiteral("Priority"), rows->GetInt(5));
    // An empty reminder or date is left out of the object. InsertCampaign takes a missing one as
    // null, so a list that is read and uploaded again keeps it empty.
    if (!rows->IsNull(6)) object->SetString(QStringLiteral("Reminder"), rows->GetString(6));
    if (!rows->IsNull(7)) object->SetString(QStringLiteral("NotBefore"), DateTimeToISO(rows->GetTimestamp(7), true));
    if (!rows->IsNull(8)) object->SetString(QStringLiteral("NotAfter"), DateTimeToISO(rows->GetTimestamp(8), true));
    object->SetBoolean(QStringLiteral("Enabled"), rows->GetInt(9) != 0);

    // The array is created before its rows are read, so a campaign without stations still has an
    // empty list; regions and entries work the same way. Stations go out as strings and regions as
    // numbers, and the upload accepts either form for both.
    const Ref<IPersistentArray> stationList = object->CreateArray(QStringLiteral("Stations"));
    BindCampaignKey(*stations, item, campaign);
    for (const Ref<ISQLResultSet> station = stations->ExecuteQueryPrepared(); station->Next();)
      stationList->AddString(station->GetString(1));
    const Ref<IPersistentArray> regionList = object->CreateArray(QStringLiteral("Regions"));
    BindCampaignKey(*regions, item, campaign);
    for (const Ref<ISQLResultSet> region = regions->ExecuteQueryPrepared(); region->Next();)
      regionList->AddInteger(region->GetInt(1));
    const Ref<IPersistentArray> entryList = object->CreateArray(QStringLiteral("Entries"));
    BindCampaignKey(*entries, item, campaign);
    for (const Ref<ISQLResultSet> entry = entries->ExecuteQueryPrepared(); entry->Next();)
      entryList->AddObject()
          ->SetInteger(QStringLiteral("Weekday"), entry->GetInt(1))
          ->SetInteger(QStringLiteral("Hour"), entry->GetInt(2))
          ->SetInteger(QStringLiteral("Block"), entry->GetInt(3));
  }
  return result;
}

Ref<IPersistentStorage> CampaignsOfItem(TSQLRequest& iRequest) {
  // The date is not used in this selection, so 0 merely fills the argument.
  return LoadCampaigns(iRequest, TCampaignSelection::OfItem, iRequest.PathInt(1), 0);
}

Ref<IPersistentStorage> CampaignsOfDate(TSQLRequest& iRequest) {
  const QString date = iRequest.Param(QStringLiteral("date"));
  // The date is required: without it the request is refused before any query runs.
  if (date.isEmpty()) throw Exception(QStringLiteral("Invalid filter"));
  return LoadCampaigns(iRequest, TCampaignSelection::OfDate, 0, ISOToDate(date, 0));
}

// An uploaded date-time: null when empty, the zero time when it is no ISO date-time.
void BindCampaignDate(ISQLPreparedStatement& iStatement, const QString& iName, const QString& iText) {
  // A null bound means no limit on that side when LoadCampaigns selects by date.
  if (iText.isEmpty())
    iStatement.SetNullByName(iName, ftDateTime);
  else
    iStatement.SetTimestampByName(iName, ISOToDateTime(iText, 0));
}

// Stores one campaign: its own row first, then a row for each station, region and entry under the
// same key. The number comes from the caller, and the item's old rows must be gone already, or
// their keys could collide with the new ones.
void InsertCampaign(TSQLRequest& iRequest, int iItem, int iCampaign, const Ref<IPersistentObject>& iCampaignObject) {
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(QStringLiteral(
      "INSERT INTO item_campaigns (item, campaign, description, pos, priority, reminder, not_before, not_after, "
      "enabled) VALUES (:item, :campaign, :description, :pos, :priority, :reminder, :not_before, :not_after, :enabled)"));
  BindCampaignKey(*insert, iItem, iCampaign);
  insert->SetStringByName(QStringLiteral("description"), iCampaignObject->FindString(QStringLiteral("Description"), {}));
  insert->SetStringByName(QStringLiteral("pos"), iCampaignObject->FindString(QStringLiteral("Position"), {}));
  insert->SetIntByName(QStringLiteral("priority"), UploadInt32(iCampaignObject, QStringLiteral("Priority")));
  // The reminder is read as text so that a missing one can be told from 0: empty is stored as
  // null, "0" as 0.
  const QString reminder = iCampaignObject->FindString(QStringLiteral("Reminder"), {});
  if (reminder.isEmpty())
    insert->SetNullByName(QStringLiteral("reminder"), ftInteger);
  else
    insert->SetIntByName(QStringLiteral("reminder"), StrToIntStrict(reminder));
  BindCampaignDate(*insert, QStringLiteral("not_before"), iCampaignObject->FindString(QStringLiteral("NotBefore"), {}));
  BindCampaignDate(*insert, QStringLiteral("not_after"), iCampaignObject->FindString(QStringLiteral("NotAfter"), {}));
  // A campaign that does not say whether it is enabled counts as enabled. The flag is stored as 1
  // or 0, and reading takes any other number than 0 as true.
  insert->SetIntByName(QStringLiteral("enabled"), iCampaignObject->FindBoolean(QStringLiteral("Enabled"), true) ? 1 : 0);
  insert->ExecuteUpdatePrepared();

  Ref<IPersistentArray> list;
  // A missing list is no error; the campaign is then stored without such rows.
  if (iCampaignObject->FindArray(QStringLiteral("Stations"), list)) {
    const Ref<ISQLPreparedStatement> station = iRequest.Prepare(QStringLiteral(
        "INSERT INTO item_campaign_stations (item, campaign, station) VALUES (:item, :campaign, :station)"));
    // The key is bound once before the loop, and only the station changes from row to row.
    BindCampaignKey(*station, iItem, iCampaign);
    for (int i = 0; i < list->GetCount(); ++i) {
      station->SetIntByName(QStringLiteral("station"), StrToIntStrict(CampaignElementText(list->GetItem(i))));
      station->ExecuteUpdatePrepared();
    }
  }
  if (iCampaignObject->FindArray(QStringLiteral("Regions"), list)) {
    const Ref<ISQLPreparedStatement> region = iRequest.Prepare(QStringLiteral(
        "INSERT INTO item_campaign_regions (item, campaign, region) VALUES (:item, :campaign, :region)"));
    BindCampaignKey(*region, iItem, iCampaign);
    for (int i = 0; i < list->GetCount(); ++i) {
      region->SetIntByName(QStringLiteral("region"), StrToIntStrict(CampaignElementText(list->GetItem(i))));
      region->ExecuteUpdatePrepared();
    }
  }
  if (iCampaignObject->FindArray(QStringLiteral("Entries"), list)) {
    const Ref<ISQLPreparedStatement> entry = iRequest.Prepare(
        QStringLiteral("INSERT INTO item_campaign_entries (item, campaign, weekday, hour, block) VALUES (:item, "
                       ":campaign, :weekday, :hour, :block)"));
    BindCampaignKey(*entry, iItem, iCampaign);
    for (int i = 0; i < list->GetCount(); ++i) {
      const Ref<IPersistentStorage> element = list->GetItem(i);
      // Unlike stations and regions, which are plain IDs, an entry has to be an object with
      // weekday, hour and block.
      if (element->GetType() != ptObject) throw Exception(QStringLiteral("Invalid upload document type"));
      const Ref<IPersistentObject> booking = element->AsObject();
      entry->SetIntByName(QStringLiteral("weekday"), UploadInt32(booking, QStringLiteral("Weekday")));
      entry->SetIntByName(QStringLiteral("hour"), UploadInt32(booking, QStringLiteral("Hour")));
      entry->SetIntByName(QStringLiteral("block"), UploadInt32(booking, QStringLiteral("Block")));
      entry->ExecuteUpdatePrepared();
    }
  }
}

// Deletes all campaigns of the item and stores those of the uploaded array, numbered from 1 in
// its order. Without an array the item keeps none.
Ref<IPersistentStorage> ReplaceCampaigns(TSQLRequest& iRequest) {
  const int item = iRequest.PathInt(1);
  // The dependent tables come before "item_campaigns", so no row ever refers to a campaign already
  // deleted. The names come from this fixed list, which is why they can be put into the SQL text;
  // the item is bound as a parameter.
  for (const char* table : {"item_campaign_entries", "item_campaign_regions", "item_campaign_stations", "item_campaigns"}) {
    const Ref<ISQLPreparedStatement> remove =
        iRequest.Prepare(QStringLiteral("DELETE FROM %1 WHERE item=:item").arg(QLatin1String(table)));
    remove->SetIntByName(QStringLiteral("item"), item);
    remove->ExecuteUpdatePrepared();
  }
  const Ref<IPersistentStorage> upload = iRequest.Upload();
  if (!upload || upload->GetType() != ptArray) return {};
  const Ref<IPersistentArray> campaigns = upload->AsArray();
  for (int i = 0; i < campaigns->GetCount(); ++i) {
    const Ref<IPersistentStorage> element = campaigns->GetItem(i);
    if (element->GetType() != ptObject) throw Exception(QStringLiteral("Invalid upload document type"));
    // The number is the place in the array: three uploaded campaigns become 1, 2 and 3, and
    // uploading them again without the first makes the others 1 and 2. CampaignsOfItem sorts by
    // this number and so returns them in upload order.
    InsertCampaign(iRequest, item, i + 1, element->AsObject());
  }
  return {};
}

}  // namespace

std::vector<TSQLRoute> SQLCampaignRoutes() {
  using A = TSQLRouteAccess;
  // The patterns are anchored at both ends, so "/campaigns" does not also catch
  // "/items/5/campaigns". The group in the item patterns is what the handlers read with
  // PathInt(1). Reading asks for the read-only level, replacing for the manager level.
  return {
      {QStringLiteral("GET"), QStringLiteral("^/items/(\\S+)/campaigns$"), A::Open, ulReadOnly, {}, CampaignsOfItem},
      {QStringLiteral("PUT"), QStringLiteral("^/items/(\\S+)/campaigns$"), A::General, ulManager, {}, ReplaceCampaigns},
      {QStringLiteral("GET"), QStringLiteral("^/campaigns$"), A::Open, ulReadOnly, {}, CampaignsOfDate},
  };
}
