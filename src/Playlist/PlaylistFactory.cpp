/*
 * Creates the playlist layer's objects in two ways: through the instance factory's class registry
 * where an interface or a class ID selects the class, and directly where the class is fixed.
 * Stored items follow one sequence in XML and JSON: the stored class name is translated, the item
 * is created and loaded, and it is then told its old name if that differed. Items from files come
 * from a TFileImporter that is given the playlist layer's import environment. The last two
 * functions also fill the container they create, from the entries of a given playlist.
 */
#include "Playlist/PlaylistFactory.h"

#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/IEventListItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/TAdContainerPlaylistItem.h"
#include "Playlist/TAdRegionContainerPlaylistItem.h"
#include "Playlist/TBreakPlaylistItem.h"
#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TContainerPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TEmbeddedPlaylistPlaylistItem.h"
#include "Playlist/THookContainerPlaylistItem.h"
#include "Playlist/TMultiPlaylist.h"
#include "Playlist/TNewsContainerPlaylistItem.h"
#include "Playlist/TPlaylistFileImportEnvironment.h"
#include "Playlist/TRegionContainerPlaylistItem.h"
#include "Playlist/TSearchResultPlaylist.h"
#include "Playlist/TSilencePlaylistItem.h"
#include "Playlist/TStreamPlaylistItem.h"
#include "Playlist/TTemporaryPlaylist.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Files/TFileImporter.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QStringList>

Ref<IActionList> CreateActionList(const Ref<IInstanceData>& iInstance) {
  // The 0 asks for the first class registered under the interface, here and in the two functions
  // below.
  return InterfaceCast<IActionList>(iInstance->GetFactory()->CreateObject(IActionList::IID, 0));
}

Ref<IEventList> CreateEventList(const Ref<IInstanceData>& iInstance) {
  return InterfaceCast<IEventList>(iInstance->GetFactory()->CreateObject(IEventList::IID, 0));
}

Ref<IEventListItem> CreateEventListItem(const Ref<IInstanceData>& iInstance) {
  return InterfaceCast<IEventListItem>(iInstance->GetFactory()->CreateObject(IEventListItem::IID, 0));
}

Ref<IPlaylistItem> CreatePlaylistItem(const Ref<IInstanceData>& iInstance, const QString& iClassID) {
  return InterfaceCast<IPlaylistItem>(
      CreateInstanceByClassID(iInstance, iInstance->GetFactory()->GetClasses(IPlaylistItem::IID), iClassID));
}

QString TranslateItemClassName(const QString& iClassName) {
  // The comparison is exact, including letter case: "OggFile" becomes "File", while "oggfile"
  // comes back as it is. Callers compare the result with their input to see whether a name was
  // translated, so other names must be returned unchanged.
  static const QStringList kOlderFileClasses = {QStringLiteral("MP3File"), QStringLiteral("MP2File"),
                                                QStringLiteral("OggFile"), QStringLiteral("WAVFile"),
                                                QStringLiteral("FLACFile"), QStringLiteral("NetworkFile")};
  return kOlderFileClasses.contains(iClassName) ? QStringLiteral("File") : iClassName;
}

namespace {

// Runs the creation of a stored item; an error leaves a bug report in debug mode on its way out.
template <class TCreate>
Ref<IPlaylistItem> CreateStoredItem(const Ref<IInstanceData>& iInstance, const TCreate& iCreate) {
  try {
    return iCreate();
  } catch (const std::exception& error) {
    SaveExceptionBugReport(iInstance, error);
    // The bare throw passes on the same exception object. Throwing error instead would copy it as
    // a plain std::exception and lose the type and message that callers rely on.
    throw;
  }
}

}  // namespace

Ref<IPlaylistItem> CreatePlaylistItemFromXML(const Ref<IInstanceData>& iInstance,
                                             const Ref<ISXMLNode>& iNode) {
  // The lambda may capture by reference because CreateStoredItem runs it before returning.
  return CreateStoredItem(iInstance, [&] {
    const QString nodeName = iNode->GetNodeName();
    // A "PlaylistItem" element with Class "File" and an older element named "MP3File" both end up
    // with the class ID "File"; only the second counts as translated, and its item is told
    // "MP3File".
    const QString className =
        nodeName == QStringLiteral("PlaylistItem") ? iNode->GetAttribute(QStringLiteral("Class")) : nodeName;
    const QString classID = TranslateItemClassName(className);
    const Ref<IPlaylistItem> item = CreatePlaylistItem(iInstance, classID);
    item->LoadFromXML(iNode);
    // This comes after the load, so the item already holds its stored fields when it learns the
    // old name.
    if (classID != className) item->HandleTranslatedClassName(className);
    return item;
  });
}

Ref<IPlaylistItem> CreatePlaylistItemFromXMLString(const Ref<IInstanceData>& iInstance, const QString& iXML) {
  // The text is parsed before the call, so a parse error leaves without the bug report that
  // CreateStoredItem makes for errors in creating the item.
  return CreatePlaylistItemFromXML(iInstance, CreateXMLDocFromXML(iXML)->GetDocumentElement());
}

Ref<IPlaylistItem> CreatePlaylistItemFromPersistentObject(const Ref<IInstanceData>& iInstance,
                                                          const Ref<IPersistentObject>& iObject) {
  return CreateStoredItem(iInstance, [&] {
    // A missing member is no error at this point: the default stands in for it, and the class
    // lookup below decides.
    const QString className = iObject->FindString(QStringLiteral("Class"), {});
    const QString classID = TranslateItemClassName(className);
    // The class is looked up here and not through CreatePlaylistItem, so that the message can show
    // the name as it was stored and not its translation.
    const Ref<IFactoryClass> itemClass = FindClassByID(iInstance->GetFactory()->GetClasses(IPlaylistItem::IID), classID);
    if (!itemClass) throw EMessage(FormatText(Translate("Invalid playlist item class: %s"), {className}));
    const Ref<IPlaylistItem> item = InterfaceCast<IPlaylistItem>(itemClass->CreateInstance(iInstance));
    item->Load(iObject);
    if (classID != className) item->HandleTranslatedClassName(className);
    return item;
  });
}

Ref<IPlaylist> CreatePlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TPlaylist>(iInstance, false);
}

Ref<IPlaylist> CreateSearchResultPlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TSearchResultPlaylist>(iInstance);
}

Ref<IPlaylist> CreateTemporaryPlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TTemporaryPlaylist>(iInstance, false);
}

Ref<IMultiPlaylist> CreateMultiPlaylist(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TMultiPlaylist>(iInstance, false);
}

Ref<IRecycleBinPlaylist> RecycleBinOf(const Ref<IInstanceData>& iInstance) {
  // Supports lets a bin that is not there yet come back as an empty reference, so callers have to
  // test the result.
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

Ref<IStreamPlaylistItem> CreateStreamPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TStreamPlaylistItem>(iInstance);
}

Ref<IEmbeddedPlaylistPlaylistItem> CreateEmbeddedPlaylistPlaylistItem(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TEmbeddedPlaylistPlaylistItem>(iInstance);
}

Ref<IPlaylistItem> CreatePlaylistItemFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                                              TFileImportTasks iTasks, const Ref<IInterface>& iReferenceDatabase) {
  // The importer and its environment are made for this one call, so no importer state carries over
  // from one file to the next.
  TFileImporter importer(MakeRef<TPlaylistFileImportEnvironment>(iInstance));
  return InterfaceCast<IPlaylistItem>(importer.CreatePlaylistItemFromFile(iFilename, iTasks, iReferenceDatabase));
}

Ref<IFilePlaylistItem> CreateFilePlaylistItem(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                                              TFileImportTasks iTasks) {
  TFileImporter importer(MakeRef<TPlaylistFileImportEnvironment>(iInstance));
  // The cast asks for the narrower file item interface, where the function above accepts any
  // playlist item.
  return InterfaceCast<IFilePlaylistItem>(importer.CreateFilePlaylistItem(iFilename, iTasks));
}

// This and the four functions below return the general item interface; a caller that wants the
// content casts the result, as CreateContainerFromPlaylist does.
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

Ref<IContainerPlaylistItem> CreateContainerFromPlaylist(const Ref<IInstanceData>& iInstance,
                                                        const Ref<IPlaylist>& iPlaylist, bool iCopy) {
  const Ref<IContainerPlaylistItem> container =
      InterfaceCast<IContainerPlaylistItem>(CreateContainerPlaylistItem(iInstance));
  // This is the container's own playlist and not a copy, so what is added to it is the container's
  // content.
  const Ref<IPlaylist> content = container->GetPlaylist();
  // Guards are released in reverse order: reading of the source ends first, then the update of the
  // content, once all entries are in.
  TUpdateGuard guard(*content);
  TReadGuard sourceGuard(*iPlaylist);
  for (int i = 0, count = iPlaylist->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
    // Only the items are handed over, in source order; the metadata of the source entries are not
    // passed on. Clone returns a more general interface, hence the Supports around it.
    content->Add(iCopy ? Supports<IPlaylistItem>(item->Clone()) : item);
  }
  return container;
}

Ref<IHookContainerPlaylistItem> CreateHookContainer(const Ref<IInstanceData>& iInstance,
                                                    const Ref<IPlaylist>& iItems) {
  // The content is cloned as one list, not item by item as in CreateContainerFromPlaylist. Without
  // iItems this step is skipped and the container stays as it was created.
  const Ref<THookContainerPlaylistItem> container = MakeRef<THookContainerPlaylistItem>(iInstance);
  // Copies: the given items stay where they are (a playlist owns its items and shares its lock).
  if (iItems) container->GetPlaylist()->Assign(iItems->Clone());
  return container;
}
