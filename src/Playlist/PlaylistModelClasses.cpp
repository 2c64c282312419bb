/*
 * Builds the list that tells the instance which playlist classes stand behind which interface.
 * Each attribute pairs an interface ID with a class, and a class that plays several roles appears
 * once per role. Code such as the loading and saving of playlist files then asks the factory for
 * the classes of an interface instead of naming them. A new item, marker, importer or exporter
 * class in this list becomes available through that lookup, and its place in the list can matter.
 */
#include "Playlist/PlaylistModelClasses.h"

#include "Playlist/M3UPlaylistExporters.h"
#include "Playlist/M3UPlaylistImporters.h"
#include "Playlist/NativePlaylistExporters.h"
#include "Playlist/NativePlaylistImporters.h"
#include "Playlist/TActionsCueDataItem.h"
#include "Playlist/TAdContainerPlaylistItem.h"
#include "Playlist/TAdRegionContainerPlaylistItem.h"
#include "Playlist/TAutoHookContainerMarkerPlaylistItem.h"
#include "Playlist/TAutoHookContainerPlaylistItem.h"
#include "Playlist/TBreakPlaylistItem.h"
#include "Playlist/TCartwallPagePlaylistItem.h"
#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TCSVPlaylistImporter.h"
#include "Playlist/TContainerPlaylistItem.h"
#include "Playlist/TCustomTextPlaylistExporter.h"
#include "Playlist/IDBAddablePlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TEmbeddedPlaylistPlaylistItem.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TFiniteLiveFeedPlaylistItem.h"
#include "Playlist/THTMLPlaylistExporter.h"
#include "Playlist/THookContainerPlaylistItem.h"
#include "Playlist/TInfiniteLiveFeedPlaylistItem.h"
#include "Playlist/TInfiniteSilencePlaylistItem.h"
#include "Playlist/TInfiniteStreamPlaylistItem.h"
#include "Playlist/TMultiTrackContainerPlaylistItem.h"
#include "Playlist/TNewsContainerPlaylistItem.h"
#include "Playlist/TPlaylistItemFileSource.h"
#include "Playlist/TRecycleBinPlaylist.h"
#include "Playlist/TRegionContainerPlaylistItem.h"
#include "Playlist/TSilencePlaylistItem.h"
#include "Playlist/TStreamPlaylistItem.h"
#include "Playlist/TTRPEPlaylistExporter.h"
#include "Playlist/TTRPEPlaylistImporter.h"
#include "Playlist/TTrackCueDataItem.h"
#include "Classes/Instance/ModuleAttributes.h"

TAttributeList PlaylistModelClassAttributes() {
  TAttributeList attributes;
  // Appends one pair, so the order of the calls below is the order of the list.
  const auto provide = [&](const TGUID& iGUID, const TInstanceObjectClass& iClass) {
    attributes.push_back(ProvidesClassAttribute(iGUID, iClass, 0));
  };
  // The loop goes over pointers because a braced list of the class objects themselves would copy
  // them. A class added here gets all three roles below; one that users must not add by hand
  // belongs with the single registrations further down.
  for (const TInstanceObjectClass* addable :
       {&TBreakPlaylistItem::ClassInfo(), &TCommandPlaylistItem::ClassInfo(),
        &TDummyPlaylistItem::ClassInfo(), &TSilencePlaylistItem::ClassInfo(),
        &TEmbeddedPlaylistPlaylistItem::ClassInfo(), &TInfiniteSilencePlaylistItem::ClassInfo(),
        &TStreamPlaylistItem::ClassInfo(), &TInfiniteStreamPlaylistItem::ClassInfo(),
        &TFiniteLiveFeedPlaylistItem::ClassInfo(), &TInfiniteLiveFeedPlaylistItem::ClassInfo(),
        &TContainerPlaylistItem::ClassInfo(), &THookContainerPlaylistItem::ClassInfo(),
        &TAutoHookContainerPlaylistItem::ClassInfo(), &TAutoHookContainerMarkerPlaylistItem::ClassInfo(),
        &TMultiTrackContainerPlaylistItem::ClassInfo(), &TRegionContainerPlaylistItem::ClassInfo(),
        &TNewsContainerPlaylistItem::ClassInfo()}) {
    // Each class gives three attributes, so the 17 classes above make 51.
    provide(IPlaylistItem::IID, *addable);
    provide(IAddablePlaylistItem::IID, *addable);
    // A library stores every kind a user adds by hand, containers with their content.
    provide(IDBAddablePlaylistItem::IID, *addable);
  }
  // File items are registered as playlist items only, so a lookup of IAddablePlaylistItem or
  // IDBAddablePlaylistItem does not get them from this list.
  provide(IPlaylistItem::IID, TFilePlaylistItem::ClassInfo());
  // This is the one class here registered as a file source; it does not appear under
  // IPlaylistItem.
  provide(IPlaylistItemFileSource::IID, TPlaylistItemFileSource::ClassInfo());
  provide(IPlaylistItem::IID, TErrorPlaylistItem::ClassInfo());
  provide(IPlaylistItem::IID, TCartwallPagePlaylistItem::ClassInfo());
  // Advertising breaks are made by the scheduler, not by hand.
  provide(IPlaylistItem::IID, TAdContainerPlaylistItem::ClassInfo());
  provide(IPlaylistItem::IID, TAdRegionContainerPlaylistItem::ClassInfo());
  // Cue markers follow the same scheme with two roles: the general interface and the one for
  // markers that can be added.
  for (const TInstanceObjectClass* marker :
       {&TTrackCueDataItem::ClassInfo(), &TActionsCueDataItem::ClassInfo()}) {
    provide(ICueDataItem::IID, *marker);
    provide(IAddableCueDataItem::IID, *marker);
  }
  // The playlist files, in the order in which loading and saving by extension try them: the plain
  // M3U importer and exporter before the URL-encoded and extended ones.
  for (const TInstanceObjectClass* importer :
       {&TTRPPlaylistImporter::ClassInfo(), &TTRPJPlaylistImporter::ClassInfo(),
        &TTRDPlaylistImporter::ClassInfo(), &TTRPXPlaylistImporter::ClassInfo(),
        &TTRPEPlaylistImporter::ClassInfo(), &TM3UPlaylistImporter::ClassInfo(),
        &TUrlEncodedM3UPlaylistImporter::ClassInfo(), &TCSVPlaylistImporter::ClassInfo()})
    provide(IPlaylistImporter::IID, *importer);
  // ExportPlaylist stops at the first exporter that supports the extension. One that shares an
  // extension with an earlier entry is therefore reached only when the caller passes its class ID
  // as the filter, and moving an entry can change the format written for an extension.
  for (const TInstanceObjectClass* exporter :
       {&TTRPPlaylistExporter::ClassInfo(), &TTRPJPlaylistExporter::ClassInfo(),
        &TTRPEPlaylistExporter::ClassInfo(), &TM3UPlaylistExporter::ClassInfo(),
        &TExtM3UPlaylistExporter::ClassInfo(), &THTMLPlaylistExporter::ClassInfo(),
        &TCustomTextPlaylistExporter::ClassInfo()})
    provide(IPlaylistExporter::IID, *exporter);
  // The instance creates its recycle bin by the GUID it knows.
  provide(IBaseRecycleBinPlaylist::IID, TRecycleBinPlaylist::ClassInfo());
  // The list is returned by value and built anew on each call, so a caller may change its own copy
  // freely.
  return attributes;
}
