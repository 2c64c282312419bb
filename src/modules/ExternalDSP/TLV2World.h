#pragma once

#include <QString>

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The process's one view of the installed LV2 plug-ins (lilv's world, loaded at the first use)
// and the URI map that plug-ins are given. lilv is not thread-safe: every use of the world holds
// Lock(). The world lives until the process ends.
class TLV2World {
public:
  static TLV2World& Instance();

  std::unique_lock<std::mutex> Lock() { return std::unique_lock(fMutex); }
  LilvWorld* World() { return fWorld; }
  // The plug-in of a URI, or the first plug-in of the bundle in a folder; null when none is found.
  // Under Lock().
  const LilvPlugin* FindPlugin(const QString& iURIOrBundle);
  // The host features every plug-in instance gets (URI map and unmap), null-terminated.
  const LV2_Feature* const* Features() const { return fFeatures.data(); }
  // Under Lock().
  bool Supports(const char* iFeatureURI) const;

private:
  TLV2World();

  static LV2_URID Map(LV2_URID_Map_Handle iHandle, const char* iURI);
  static const char* Unmap(LV2_URID_Unmap_Handle iHandle, LV2_URID iURID);

  std::mutex fMutex;
  LilvWorld* fWorld = nullptr;
  std::mutex fURIDMutex;  // plug-ins may map from any thread
  std::unordered_map<std::string, LV2_URID> fURIDs;
  std::vector<std::string> fURIs;
  LV2_URID_Map fMap{this, &TLV2World::Map};
  LV2_URID_Unmap fUnmap{this, &TLV2World::Unmap};
  LV2_Feature fMapFeature{LV2_URID__map, &fMap};
  LV2_Feature fUnmapFeature{LV2_URID__unmap, &fUnmap};
  LV2_Feature fBoundedBlockFeature{"http://lv2plug.in/ns/ext/buf-size#boundedBlockLength", nullptr};
  std::vector<const LV2_Feature*> fFeatures;
};
