/*
 * Keeps the expected library schema as two lists of text and compares a catalogue with it.
 * ExpectedDBSchemaCatalogue turns the lists into two maps from a name to one line of text, one map
 * for tables and one for indices. ExpectDBSchemaCatalogue then compares two such catalogues as
 * plain strings, so separators, letter case and column order have to agree exactly with the
 * catalogue under test. A change to the library's tables or indices has to be entered in the lists
 * here as well.
 */
#include "DBSchemaExpectation.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Names in both lists are separated by exactly one space, as a second space would add an empty
// column name. The order of Columns is free because they are sorted later, but PrimaryKey is used
// as written, so its order counts. An empty PrimaryKey stands for a table without one, as for
// item_cuedata.
struct TExpectedDBTable {
  const char* Name;
  const char* Columns;
  const char* PrimaryKey;
};

const TExpectedDBTable kExpectedDBTables[] = {
    {"config", "name value", "name"},
    {"stations", "idx name", "idx"},
    {"station_config", "station name value", "station name"},
    {"folders", "idx parent name description", "idx"},
    {"folder_config", "folder station name value", "folder station name"},
    {"storages", "idx name description defaultLocation importfolder", "idx"},
    {"items",
     "idx externalid title artist type duration totalduration fadeduration amplification pitch tempo comment endtype "
     "color storage filename level_peak level_truepeak level_loudness options xmltype xmldata created updated",
     "idx"},
    {"item_folders", "item folder", "item folder"},
    {"item_attributes", "item name value", "item name"},
    {"item_cuemarkers", "item type value", "item type"},
    {"item_cuedata", "item class xmldata", ""},
    {"item_containercontent", "item pos subitem xmldata", "item pos"},
    {"item_icons", "item filename data", "item"},
    {"item_restrictions", "item station hours not_before not_after", "item station"},
    {"item_campaigns", "item campaign description pos priority reminder not_before not_after enabled",
     "item campaign"},
    {"item_campaign_stations", "item campaign station", "item campaign station"},
    {"item_campaign_regions", "item campaign region", "item campaign region"},
    {"item_campaign_entries", "item campaign weekday hour block", "item campaign weekday hour block"},
    {"playlist",
     "station subplaylist slot pos item duration xmldata timing fixtime state starttime startposition stoptime "
     "uniqueid",
     "station subplaylist slot pos"},
    {"playlist_info",
     "station subplaylist slot version edit_user edit_computer edit_time duration has_underrun has_error",
     "station subplaylist slot"},
    {"playlist_attributes", "station slot name value", "station slot name"},
    {"subplaylists", "idx name groupname target_duration", "idx"},
    {"templates", "idx name description xmldata", "idx"},
    {"musictemplates", "idx name description xmldata", "idx"},
    {"transitiontemplates", "idx name description xmldata", "idx"},
    {"template_assignment", "station subplaylist condition weekday hour template",
     "station subplaylist condition weekday hour"},
    {"musictemplate_assignment", "station subplaylist condition weekday hour template",
     "station subplaylist condition weekday hour"},
    {"transitiontemplate_assignment", "station subplaylist condition weekday hour template",
     "station subplaylist condition weekday hour"},
    {"playlistlog",
     "starttime station studio item uniqueid playlist_uniqueid duration listeners_start listeners_stop info", ""},
};

// Columns is taken over as it stands, with a comma and a space between names, and its order is
// part of the comparison.
struct TExpectedDBIndex {
  const char* Name;
  const char* Table;
  const char* Columns;  // with MySQL's prefix lengths
};

// The names become map keys, so each may appear once: a second entry of the same name would
// replace the first without notice.
const TExpectedDBIndex kExpectedDBIndices[] = {
    {"items_externalid", "items", "externalid(240)"},
    {"items_artist", "items", "artist(240)"},
    {"items_title", "items", "title(240)"},
    {"items_type", "items", "type(32)"},
    {"items_xmltype", "items", "xmltype(32)"},
    {"items_storagefilename", "items", "storage, filename(240)"},
    {"item_folders_folder", "item_folders", "folder"},
    {"item_attributes_itemname", "item_attributes", "item, name"},
    {"item_attributes_namevalue", "item_attributes", "name, value(240)"},
    {"item_containercontent_subitem", "item_containercontent", "subitem"},
    {"playlist_stationitemslot", "playlist", "station, item, slot"},
    {"playlistlog_station", "playlistlog", "station"},
    {"playlistlog_item", "playlistlog", "item"},
    {"item_restrictions_not_before", "item_restrictions", "not_before"},
    {"item_restrictions_not_after", "item_restrictions", "not_after"},
    {"item_campaigns_not_before", "item_campaigns", "not_before"},
    {"item_campaigns_not_after", "item_campaigns", "not_after"},
};

}  // namespace

// The entry for "folders" becomes "description idx name parent | idx". A table without a key ends
// after the separator, as in "class item xmldata | ", and that trailing space is compared too.
TDBSchemaCatalogue ExpectedDBSchemaCatalogue(const QString& iDialect) {
  TDBSchemaCatalogue catalogue;
  for (const TExpectedDBTable& table : kExpectedDBTables) {
    QStringList columns = QString::fromLatin1(table.Columns).split(u' ');
    // Lower case is applied only to the finished line, so the sort ignores case to give the order
    // that the lowered names have.
    columns.sort(Qt::CaseInsensitive);
    catalogue.Tables[QString::fromLatin1(table.Name)] =
        (columns.join(u' ') + QStringLiteral(" | ") + QString::fromLatin1(table.PrimaryKey)).toLower();
  }
  // Matches a prefix length with its parentheses: "storage, filename(240)" becomes "storage,
  // filename". Being static, the pattern is built once.
  static const QRegularExpression prefix(QStringLiteral("\\(\\d+\\)"));
  for (const TExpectedDBIndex& index : kExpectedDBIndices) {
    QString columns = QString::fromLatin1(index.Columns);
    if (iDialect != u"mysql") columns.remove(prefix);
    // For items_storagefilename this gives "items (storage, filename(240))" with "mysql" and
    // "items (storage, filename)" with any other dialect.
    catalogue.Indices[QString::fromLatin1(index.Name)] =
        QString::fromLatin1(index.Table) + QStringLiteral(" (") + columns + u')';
  }
  return catalogue;
}

namespace {

// Goes through both maps: the first pass finds entries that are missing or differ, the second
// those that nobody expected. The checks are not fatal, so one run reports every difference.
void ExpectSameDBSchemaEntries(const std::map<QString, QString>& iActual, const std::map<QString, QString>& iExpected) {
  for (const auto& [name, text] : iExpected) {
    const auto found = iActual.find(name);
    // A missing entry gets a message of its own instead of showing up as a difference from empty
    // text.
    if (found == iActual.end()) {
      ADD_FAILURE() << "missing: " << name.toStdString();
    } else {
      EXPECT_EQ(found->second.toStdString(), text.toStdString()) << name.toStdString();
    }
  }
  for (const auto& [name, text] : iActual)
    EXPECT_TRUE(iExpected.count(name)) << "not expected: " << name.toStdString() << " " << text.toStdString();
}

}  // namespace

// The order of the arguments matters for the messages: swapped, a missing table would be reported
// as one not expected.
void ExpectDBSchemaCatalogue(const TDBSchemaCatalogue& iActual, const TDBSchemaCatalogue& iExpected) {
  ExpectSameDBSchemaEntries(iActual.Tables, iExpected.Tables);
  ExpectSameDBSchemaEntries(iActual.Indices, iExpected.Indices);
}
