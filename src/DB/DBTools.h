#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "DB/IDBPermissions.h"

#include <QString>

class IBaseMessage;
class IDBConnection;
class IPlaylistVersionInfo;

// Small routines around the library database that front ends, the playlist generator and the
// importer share. None keeps state between calls. The folder tree, the station groups and the
// template assignment have headers of their own (DBFolderTree.h, DBStationGroups.h,
// DBTemplateAssignment.h); the copy of a whole library is DB/SQL/DBClone.h.

// Options of the schedulers, stored in the database's settings as "on" or "off" under their keys.
#define TREVALON_TDBSchedulerOption(V) V(dbsoDummy)
TREVALON_ENUM(TDBSchedulerOption, "dbso", TREVALON_TDBSchedulerOption)
using TDBSchedulerOptions = TEnumSet<TDBSchedulerOption>;

// The security role of a user level on the servers that have roles: "trevalon_" and the level's
// key in lower case ("trevalon_foldermanager").
QString GetDBRoleName(TDBUserLevel iLevel);

// The options whose setting is "on"; a missing setting counts as in iDefault.
TDBSchedulerOptions LoadSchedulerOptions(const Ref<IDBConnection>& iDatabase, TDBSchedulerOptions iDefault);

// "ID: title" of the database's item; "?" in place of the title when the item cannot be loaded
// for any reason; empty for an empty ID.
QString FormatItemIDAndTitle(const Ref<IDBConnection>& iDatabase, const QString& iID);

// Whether the message is the network announcement ("NETWORKMSG" with "DB_PLAYLIST_CHANGE") that
// another workstation saved the hour iSlot, sub-playlist iSubPlaylist, of this database, and,
// when iVersionInfo is given, to a version other than that one: what an open playlist view needs
// to know to offer a reload.
bool IsPlaylistChangeMessage(const Ref<IBaseMessage>& iMessage, const Ref<IDBConnection>& iDatabase,
                             int iSubPlaylist, const Ref<IPlaylistVersionInfo>& iVersionInfo, TDateTime iSlot);
