/*
 * Joins the route groups into one table, built on the first call and shared afterwards; the order
 * of the groups is the order of matching.
 */
#include "DB/SQL/TSQLRoute.h"

const std::vector<TSQLRoute>& SQLRoutes() {
  static const std::vector<TSQLRoute> routes = [] {
    std::vector<TSQLRoute> result;
    for (auto group : {SQLConfigRoutes, SQLFolderRoutes, SQLTemplateRoutes, SQLItemRoutes, SQLCampaignRoutes,
                       SQLPlayLogRoutes, SQLHourRoutes}) {
      std::vector<TSQLRoute> routesOfGroup = group();
      result.insert(result.end(), routesOfGroup.begin(), routesOfGroup.end());
    }
    return result;
  }();
  return routes;
}
