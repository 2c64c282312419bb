#include "Playlist/PlaylistFactory.h"

#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/TAdContainerPlaylistItem.h"
#include "Playlist/TAdRegionContainerPlaylistItem.h"
#include "Playlist/TBreakPlaylistItem.h"
#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TContainerPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/THookContainerPlaylistItem.h"
#include "Playlist/TMultiPlaylist.h"
#include "Playlist/TNewsContainerPlaylistItem.h"
#include "Playlist/TPlaylistFileImportEnvironment.h"
#include "Playlist/TRegionContainerPlaylistItem.h"
#include "Playlist/TSilencePlaylistItem.h"
#include "Playlist/TTemporaryPlaylist.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Files/TFileImporter.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"

Ref<IActionList> CreateActionList(const Ref<IInstanceData>& iInstance) {
  return InterfaceCast<IActionList>(iInstance->GetFactory()->CreateObject(IActionList::IID, 0));
}

Ref<IEventList> CreateEventList(const Ref<IInstanceData>& iInstance) {
  return InterfaceCast<IEventList>(iInstance->GetFactory()->CreateObject(IEventList::IID, 0));
}

Ref<IPlaylistItem> CreatePlaylistItem(const Ref<IInstanceData>& iInstance, const QString& iClassID) {
  return InterfaceCast<IPlaylistItem>(
      CreateInstanceByClassID(iInstance, iInstance->GetFactory()->GetClasses(IPlaylistItem::IID), iClassID));
}

Ref<IPlaylistItem> CreatePlaylistItemFromXML(const Ref<IInstanceData>& iInstance,
                                             const Ref<ISXMLNode>& iNode) {
  const Ref<IPlaylistItem> item = CreatePlaylistItem(iInstance, iNode->GetAttribute(QStringLiteral("Class")));
  item->LoadFromXML(iNode);
  return item;
}

Ref<IPlaylistItem> CreatePlaylistItemFromPersistentObject(const Ref<IInstanceData>& iInstance,
                                                          const Ref<IPersistentObject>& iObject) {
  const Ref<IPlaylistItem> item =
      CreatePlaylistItem(iInstance, iObject->FindString(QStringLiteral("Class"), {}));
  item->Load(iObject);
  return item;
}

Ref<IPlaylist> CreatePlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TPlaylist>(iInstance, false);
}

Ref<IPlaylist> CreateTemporaryPlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TTemporaryPlaylist>(iInstance, false);
}

Ref<IMultiPlaylist> CreateMultiPlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TMultiPlaylist>(iInstance, false);
}

Ref<IRecycleBinPlaylist> RecycleBinOf(const Ref<IInstanceData>& iInstance) {
  return Supports<IRecycleBinPlaylist>(iInstance->GetRecycleBin());
}

Ref<IPlaylistItem> CreateBreakPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TBreakPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateCommandPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TCommandPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateDummyPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TDummyPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateSilencePlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TSilencePlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreatePlaylistItemFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                                              TFileImportTasks iTasks, const Ref<IInterface>& iReferenceDatabase) {
  TFileImporter importer(MakeRef<TPlaylistFileImportEnvironment>(iInstance));
  return InterfaceCast<IPlaylistItem>(importer.CreatePlaylistItemFromFile(iFilename, iTasks, iReferenceDatabase));
}

Ref<IFilePlaylistItem> CreateFilePlaylistItem(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                                              TFileImportTasks iTasks) {
  TFileImporter importer(MakeRef<TPlaylistFileImportEnvironment>(iInstance));
  return InterfaceCast<IFilePlaylistItem>(importer.CreateFilePlaylistItem(iFilename, iTasks));
}

Ref<IPlaylistItem> CreateContainerPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TContainerPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateRegionContainerPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TRegionContainerPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateNewsContainerPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TNewsContainerPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateAdContainerPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TAdContainerPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateAdRegionContainerPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TAdRegionContainerPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreateHookContainer(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems) {
  const Ref<THookContainerPlaylistItem> container = MakeRef<THookContainerPlaylistItem>(iInstance);
  container->GetPlaylist()->Append(iItems, false);
  return container;
}
