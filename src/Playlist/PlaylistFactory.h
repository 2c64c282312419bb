#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class IActionList;
class IEventList;
class IContainerPlaylistItem;
class IEventListItem;
class IEmbeddedPlaylistPlaylistItem;
class IFilePlaylistItem;
class IHookContainerPlaylistItem;
class IInstanceData;
class IPersistentObject;
class IMultiPlaylist;
class IPlaylist;
class IPlaylistItem;
class IRecycleBinPlaylist;
class IStreamPlaylistItem;
class ISXMLNode;

// The instance factory's operations that name playlist types. The factory lies below the playlist
// layer, so they are functions over its class registry: the classes registered under IPlaylistItem
// IActionList and IEventList (by the core module).

// A new, empty action list that does not own its actions; "Don't have any classes of this kind"
// when no module registered the action list class.
Ref<IActionList> CreateActionList(const Ref<IInstanceData>& iInstance);
// A new, empty event list that does not own its events, its thread running; "Don't have any
// classes of this kind" when no module registered the event list class.
Ref<IEventList> CreateEventList(const Ref<IInstanceData>& iInstance);
// A new event of the class registered under IEventListItem (by the core module).
Ref<IEventListItem> CreateEventListItem(const Ref<IInstanceData>& iInstance);
// A new item of the first class registered under IPlaylistItem that accepts the class ID (exactly,
// or an alias ignoring letter case); "Unknown class: %s" when none does.
Ref<IPlaylistItem> CreatePlaylistItem(const Ref<IInstanceData>& iInstance, const QString& iClassID);
// The current class ID of an item class name read from a stored playlist: the file classes of
// older versions ("MP3File", "MP2File", "OggFile", "WAVFile", "FLACFile", "NetworkFile") are "File";
// every other name stays.
QString TranslateItemClassName(const QString& iClassName);
// A new item of the element's class (the "Class" attribute of a "PlaylistItem" element, or the
// element's name in the older form), translated by TranslateItemClassName, loaded from the element;
// a translated item is told the name it was stored under. "Unknown class: %s" for a class that no
// registered item class accepts.
Ref<IPlaylistItem> CreatePlaylistItemFromXML(const Ref<IInstanceData>& iInstance,
                                             const Ref<ISXMLNode>& iNode);
// The same for the text of such an element.
Ref<IPlaylistItem> CreatePlaylistItemFromXMLString(const Ref<IInstanceData>& iInstance, const QString& iXML);
// The same for an object of the JSON value tree (its member "Class"); "Invalid playlist item
// class: %s" for a class that no registered item class accepts.
Ref<IPlaylistItem> CreatePlaylistItemFromPersistentObject(const Ref<IInstanceData>& iInstance,
                                                          const Ref<IPersistentObject>& iObject);
// A new, empty playlist that does not own its items.
Ref<IPlaylist> CreatePlaylist(const Ref<IInstanceData>& iInstance);
// The same for a search's hits: the hits a database adds in an update of its own stay a plain
// array until the list is used (TSearchResultPlaylist), and an entry's metadata are made when first
// asked for (TPlaylist::DeferEntryMetadata).
Ref<IPlaylist> CreateSearchResultPlaylist(const Ref<IInstanceData>& iInstance);
// The same, never computing times (for lists that only carry entries from one place to another).
Ref<IPlaylist> CreateTemporaryPlaylist(const Ref<IInstanceData>& iInstance);
// A new, empty multi-playlist that does not own its items.
Ref<IMultiPlaylist> CreateMultiPlaylist(const Ref<IInstanceData>& iInstance);
// The instance's recycle bin; none before the instance's modules are initialised.
Ref<IRecycleBinPlaylist> RecycleBinOf(const Ref<IInstanceData>& iInstance);
// New items of these classes, with no further set-up.
Ref<IPlaylistItem> CreateBreakPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateCommandPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateDummyPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateSilencePlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IStreamPlaylistItem> CreateStreamPlaylistItem(const Ref<IInstanceData>& iInstance);
// An embedded playlist item with an empty playlist (what a playlist file becomes when inserted whole).
Ref<IEmbeddedPlaylistPlaylistItem> CreateEmbeddedPlaylistPlaylistItem(const Ref<IInstanceData>& iInstance);

// The item a file becomes: a text file a dummy item, a cartwall page its item, a playlist file an
// embedded playlist (loaded with the reference database), anything else a file item filled by the
// import tasks. Raises the file error of a text file that cannot be read; other unreadable files
// still give an item with what their name tells.
Ref<IPlaylistItem> CreatePlaylistItemFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                                              TFileImportTasks iTasks, const Ref<IInterface>& iReferenceDatabase = {});
// The file item of an audio file, filled by the import tasks.
Ref<IFilePlaylistItem> CreateFilePlaylistItem(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                                              TFileImportTasks iTasks);
// New containers of these classes, empty.
Ref<IPlaylistItem> CreateContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateRegionContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateNewsContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateAdContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
Ref<IPlaylistItem> CreateAdRegionContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
// A new container (titled "Container") of the entries of iPlaylist: copies of its items with
// iCopy, else the items themselves (which then belong to the container).
Ref<IContainerPlaylistItem> CreateContainerFromPlaylist(const Ref<IInstanceData>& iInstance,
                                                        const Ref<IPlaylist>& iPlaylist, bool iCopy);
// A new hook container holding copies of iItems; empty without them.
Ref<IHookContainerPlaylistItem> CreateHookContainer(const Ref<IInstanceData>& iInstance,
                                                    const Ref<IPlaylist>& iItems = {});
