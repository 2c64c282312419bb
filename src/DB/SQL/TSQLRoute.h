#pragma once

#include "DB/IDBPermissions.h"
#include "DB/SQL/TSQLRequest.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Whose rights a route checks before any SQL: none, the user level alone, or the user level
// together with the write permission for a station (the request's, or the one the path names in
// its first group).
enum class TSQLRouteAccess { Open, General, RequestStation, PathStation };

// One entry of the request table: the method (compared exactly), a pattern searched anywhere in
// the path (anchors as written), the access check, the kind of upload demanded before the route
// runs, and what it does. A route returns nothing (an empty reference) for JSON null.
struct TSQLRoute {
  QString Method;
  QString Pattern;
  TSQLRouteAccess Access = TSQLRouteAccess::Open;
  TDBUserLevel Level = ulReadOnly;
  std::optional<TPersistentType> Upload;
  std::function<Ref<IPersistentStorage>(TSQLRequest&)> Serve;
};

// The routes in the order they are tried: configuration, stations, storages and sub-playlists;
// folders; templates and their assignments; items (the item query first); campaigns; the play log;
// stored hours. The paths of the campaign, play log and hour routes match no other route, so their
// place among the others changes no answer.
const std::vector<TSQLRoute>& SQLRoutes();
std::vector<TSQLRoute> SQLConfigRoutes();
std::vector<TSQLRoute> SQLFolderRoutes();
std::vector<TSQLRoute> SQLTemplateRoutes();
// The item query first, then the operations on items.
std::vector<TSQLRoute> SQLItemRoutes();
TSQLRoute SQLItemQueryRoute();
std::vector<TSQLRoute> SQLCampaignRoutes();
std::vector<TSQLRoute> SQLPlayLogRoutes();
std::vector<TSQLRoute> SQLHourRoutes();
