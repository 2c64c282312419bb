#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QString>

#include <utility>
#include <vector>

// Data that an upgrade step moves out of tables it drops, read before its script and written back
// in the new form after it.

// One entry of an hour template as versions before 17 kept it in "templateitems": a random item
// from a folder, of an item type, with attributes.
struct TOldHourTemplateEntry {
  QString Folder;
  QString ItemType;
  std::vector<std::pair<QString, QString>> Attributes;  // by name
};

struct TOldHourTemplate {
  int ID = 0;
  QString Name;
  QString Description;
  std::vector<TOldHourTemplateEntry> Entries;  // by position
};

// Every hour template with its entries from "templates", "templateitems" and
// "templateitem_attributes". Raises "Invalid ID: %d" for a template that vanishes while read.
std::vector<TOldHourTemplate> ReadOldHourTemplates(ISQLConnection& iConnection);

// The object XML of an old hour template as today's hour template (TDBTemplate) of the instance:
// one "Random" position per entry, in order.
QString OldHourTemplateToXML(const Ref<IInstanceData>& iInstance, const TOldHourTemplate& iTemplate);

// Writes the object XML of every template into "templates.xmldata".
void WriteHourTemplatesXML(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection,
                           const std::vector<TOldHourTemplate>& iTemplates);

// The artist groups of "artistgroups" (rows with the same idx in a row form one group) as compact
// JSON: an array of groups, each an array of artist names.
QString ReadArtistGroupsAsJSON(ISQLConnection& iConnection);

// Stores the artist groups as the config value "ArtistGroups", replacing any there.
void WriteArtistGroups(ISQLConnection& iConnection, const QString& iGroupsJSON);
