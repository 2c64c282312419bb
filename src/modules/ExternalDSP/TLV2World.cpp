/*
 * Loads lilv's world once, looks plug-ins up by URI or bundle folder, and numbers URIs for the
 * plug-ins. Lookups rely on the caller's lock, while the URI map has its own mutex, so a plug-in
 * may map a URI while it is being instantiated under the world's lock.
 */
#include "modules/ExternalDSP/TLV2World.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TLV2World& TLV2World::Instance() {
  static TLV2World world;
  return world;
}

TLV2World::TLV2World() {
  fWorld = lilv_world_new();
  lilv_world_load_all(fWorld);
  // LV2 expects the list to end with a null pointer; Supports has to skip it.
  fFeatures = {&fMapFeature, &fUnmapFeature, &fBoundedBlockFeature, nullptr};
}

LV2_URID TLV2World::Map(LV2_URID_Map_Handle iHandle, const char* iURI) {
  auto& world = *static_cast<TLV2World*>(iHandle);
  std::lock_guard guard(world.fURIDMutex);
  // Numbers start at 1 because LV2 reserves 0. For a known URI emplace inserts nothing and the old
  // number is returned, so numbers stay stable.
  const auto [entry, added] = world.fURIDs.emplace(iURI, static_cast<LV2_URID>(world.fURIs.size() + 1));
  if (added) world.fURIs.emplace_back(iURI);
  return entry->second;
}

const char* TLV2World::Unmap(LV2_URID_Unmap_Handle iHandle, LV2_URID iURID) {
  auto& world = *static_cast<TLV2World*>(iHandle);
  std::lock_guard guard(world.fURIDMutex);
  return iURID >= 1 && iURID <= world.fURIs.size() ? world.fURIs[iURID - 1].c_str() : nullptr;
}

bool TLV2World::Supports(const char* iFeatureURI) const {
  for (const LV2_Feature* feature : fFeatures)
    if (feature && std::string(feature->URI) == iFeatureURI) return true;
  return false;
}

const LilvPlugin* TLV2World::FindPlugin(const QString& iURIOrBundle) {
  const LilvPlugins* plugins = lilv_world_get_all_plugins(fWorld);
  const QFileInfo folder(iURIOrBundle);
  if (!iURIOrBundle.isEmpty() && folder.isDir()) {
    // Bundle URIs end in a slash and absolutePath() gives none, so it is added; without it the
    // comparison below would find no match.
    const QByteArray path = QFile::encodeName(QDir(folder.absoluteFilePath()).absolutePath() + u'/');
    LilvNode* bundle = lilv_new_file_uri(fWorld, nullptr, path.constData());
    lilv_world_load_bundle(fWorld, bundle);
    const LilvPlugin* found = nullptr;
    LILV_FOREACH(plugins, i, plugins) {
      const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
      if (lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), bundle)) {
        found = plugin;
        break;
      }
    }
    lilv_node_free(bundle);
    return found;
  }
  LilvNode* uri = lilv_new_uri(fWorld, iURIOrBundle.toUtf8().constData());
  const LilvPlugin* plugin = uri ? lilv_plugins_get_by_uri(plugins, uri) : nullptr;
  lilv_node_free(uri);
  return plugin;
}
