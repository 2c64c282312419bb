#include "DB/SQL/TSQLRoute.h"

const std::vector<TSQLRoute>& SQLRoutes() {
  // Hour playlists follow the play log once they are served; until then their paths find no route
  // and answer 404.
  static const std::vector<TSQLRoute> routes = [] {
    std::vector<TSQLRoute> result;
    for (auto group : {SQLConfigRoutes, SQLFolderRoutes, SQLTemplateRoutes, SQLItemRoutes, SQLCampaignRoutes,
                       SQLPlayLogRoutes}) {
      std::vector<TSQLRoute> routesOfGroup = group();
      result.insert(result.end(), routesOfGroup.begin(), routesOfGroup.end());
    }
    return result;
  }();
  return routes;
}
