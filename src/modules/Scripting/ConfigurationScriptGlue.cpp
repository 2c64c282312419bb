/*
 * Lets scripts call factory, configuration and serial port functions whose C++ form differs from
 * the script form. The creation functions take the instance out of the factory and hand it to the
 * playlist layer, which does the work. Value set lists are copied into a list that answers to two
 * interfaces, and class lists are gathered into an interface list. No state is kept between calls.
 */
#include "modules/Scripting/ConfigurationScriptGlue.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TFactory.h"
#include "Classes/Lists/TInterfaceList.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/IEventListItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"

namespace {

// The instance the factory creates for: the playlist layer's functions need it.
Ref<IInstanceData> InstanceOf(IFactory& iFactory) {
  // The IFactory interface is not enough here, as the instance is asked of TFactory. Another
  // implementation gives null from the cast and ends in the same exception as a TFactory without
  // an instance, so callers always get a usable reference.
  auto* factory = dynamic_cast<TFactory*>(&iFactory);
  IInstanceData* instance = factory ? factory->GetInstance() : nullptr;
  if (!instance) throw Exception(QStringLiteral("A factory without an instance is not available"));
  return Ref<IInstanceData>(instance);
}

// An interface list that is also a list of value sets, so that a script reaches it through both.
class TScriptConfigValuesList final : public TInterfaceList, public virtual IConfigValuesList {
public:
  // Both bases declare list methods, so these overrides settle which one answers: all of them
  // forward to TInterfaceList, and both views show the same items.
  int GetCount() override { return TInterfaceList::GetCount(); }
  // Gives an empty reference for an item that is not a value set. Such an item can get in through
  // the inherited Add, which takes any interface.
  Ref<IConfigValues> GetItem(int iIndex) override { return Supports<IConfigValues>(Get(iIndex)); }
  // The conversion to IInterface selects the inherited overload. The using declaration below is
  // needed because this Add would otherwise hide it.
  int Add(const Ref<IConfigValues>& iItem) override { return TInterfaceList::Add(Ref<IInterface>(iItem)); }
  using TInterfaceList::Add;
  void Delete(int iIndex) override { TInterfaceList::Delete(iIndex); }
  void Clear() override { TInterfaceList::Clear(); }
};

// Copies the references into a new list. Adding or deleting there leaves iList as it was, while
// the value sets themselves are those iList handed out. A null list becomes an empty one, so a
// script can read the count without testing for nil first.
Ref<IConfigValuesList> ScriptFormOf(const Ref<IConfigValuesList>& iList) {
  auto result = MakeRef<TScriptConfigValuesList>();
  if (iList)
    for (int i = 0; i < iList->GetCount(); ++i) result->Add(iList->GetItem(i));
  return Ref<IConfigValuesList>(result);
}

}  // namespace

void ScriptComPortSetParameters(IComPort& iSelf, int iBaudRate, int iByteSize, QChar iParity, float iStopBits) {
  // Scripts give the parity as a 16-bit character, the port takes a single byte. 'E' passes
  // unchanged; a character outside Latin-1 becomes 0.
  iSelf.SetParameters(iBaudRate, iByteSize, iParity.toLatin1(), iStopBits);
}

// The pattern of the creation functions below: InstanceOf runs while the arguments are prepared,
// so a factory without an instance raises its exception before anything is created.
Ref<IPlaylist> ScriptFactoryCreatePlaylist(IFactory& iSelf) {
  return CreatePlaylist(InstanceOf(iSelf));
}

Ref<IPlaylist> ScriptFactoryCreateTemporaryPlaylist(IFactory& iSelf) {
  return CreateTemporaryPlaylist(InstanceOf(iSelf));
}

Ref<IMultiPlaylist> ScriptFactoryCreateMultiPlaylist(IFactory& iSelf) {
  return CreateMultiPlaylist(InstanceOf(iSelf));
}

Ref<IActionList> ScriptFactoryCreateActionList(IFactory& iSelf) {
  return CreateActionList(InstanceOf(iSelf));
}

Ref<IEventList> ScriptFactoryCreateEventList(IFactory& iSelf) {
  return CreateEventList(InstanceOf(iSelf));
}

// Returns the file item interface, so a script reaches the file's own members without a
// conversion. iTasks goes to the playlist layer unchanged.
Ref<IFilePlaylistItem> ScriptFactoryCreateFilePlaylistItem(IFactory& iSelf, const QString& iFilename,
                                                          TFileImportTasks iTasks) {
  return CreateFilePlaylistItem(InstanceOf(iSelf), iFilename, iTasks);
}

// Unlike the function above, this one promises only a general playlist item, so a script must
// query for the file interface before using it. The reference database is passed on as a plain
// interface.
Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromFile(IFactory& iSelf, const QString& iFilename,
                                                          TFileImportTasks iTasks,
                                                          const Ref<IInterface>& iReferenceDatabase) {
  return CreatePlaylistItemFromFile(InstanceOf(iSelf), iFilename, iTasks, iReferenceDatabase);
}

// Takes a node that is already parsed; the next function takes the XML as text and leaves the
// parsing to the playlist layer.
Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromXML(IFactory& iSelf, const Ref<ISXMLNode>& iNode) {
  return CreatePlaylistItemFromXML(InstanceOf(iSelf), iNode);
}

Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromXMLString(IFactory& iSelf, const QString& iXML) {
  return CreatePlaylistItemFromXMLString(InstanceOf(iSelf), iXML);
}

Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromPersistentObject(IFactory& iSelf,
                                                                      const Ref<IPersistentObject>& iValue) {
  return CreatePlaylistItemFromPersistentObject(InstanceOf(iSelf), iValue);
}

// From here to the silence item the functions take no content and differ only in the kind of item
// created. All return the general item interface, whatever the kind.
Ref<IPlaylistItem> ScriptFactoryCreateBreakPlaylistItem(IFactory& iSelf) {
  return CreateBreakPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateCommandPlaylistItem(IFactory& iSelf) {
  return CreateCommandPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateContainerPlaylistItem(IFactory& iSelf) {
  return CreateContainerPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateRegionContainerPlaylistItem(IFactory& iSelf) {
  return CreateRegionContainerPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateAdContainerPlaylistItem(IFactory& iSelf) {
  return CreateAdContainerPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateAdRegionContainerPlaylistItem(IFactory& iSelf) {
  return CreateAdRegionContainerPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateNewsContainerPlaylistItem(IFactory& iSelf) {
  return CreateNewsContainerPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateDummyPlaylistItem(IFactory& iSelf) {
  return CreateDummyPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylistItem> ScriptFactoryCreateSilencePlaylistItem(IFactory& iSelf) {
  return CreateSilencePlaylistItem(InstanceOf(iSelf));
}

// Typed as a stream item, unlike the kinds above, so its stream members are at hand in the script.
Ref<IStreamPlaylistItem> ScriptFactoryCreateStreamPlaylistItem(IFactory& iSelf) {
  return CreateStreamPlaylistItem(InstanceOf(iSelf));
}

Ref<IPlaylist> ScriptFactoryCreatePlaylistFromFile(IFactory& iSelf, const QString& iFilename) {
  return CreatePlaylistFromFile(InstanceOf(iSelf), iFilename);
}

Ref<IHookContainerPlaylistItem> ScriptFactoryCreateHookContainer(IFactory& iSelf, const Ref<IPlaylist>& iItems) {
  return CreateHookContainer(InstanceOf(iSelf), iItems);
}

Ref<IMetadataHandler> ScriptFactoryCreateMetadataHandler(IFactory& iSelf, const Ref<IFilePlaylistItem>& iItem) {
  return CreateMetadataHandler(InstanceOf(iSelf), iItem);
}

Ref<IEventListItem> ScriptFactoryCreateEventListItem(IFactory& iSelf) {
  return CreateEventListItem(InstanceOf(iSelf));
}

// Asks the factory directly and needs no instance, so it works with any IFactory. The entries are
// added in the order received, and a GUID without classes gives an empty list.
Ref<IInterfaceList> ScriptFactoryGetClasses(IFactory& iSelf, const TGUID& iGUID) {
  const Ref<IInterfaceList> result = CreateInterfaceList();
  for (const Ref<IFactoryClass>& entry : iSelf.GetClasses(iGUID)) result->Add(Ref<IInterface>(entry));
  return result;
}

// Reading goes through ScriptFormOf, so the script gets a list it may reorder or clear without
// touching the one read.
Ref<IConfigValuesList> ScriptConfigValuesReadSubSection(IConfigValues& iSelf, const QString& iPrefix) {
  return ScriptFormOf(iSelf.ReadSubSection(iPrefix));
}

// The same conversion for sections of a whole category. No match yields an empty list, whether the
// configuration answers with null or with an empty list.
Ref<IConfigValuesList> ScriptConfigurationReadMultiSectionValues(IConfiguration& iSelf, const QString& iCategory,
                                                                 const QString& iPrefix) {
  return ScriptFormOf(iSelf.ReadMultiSectionValues(iCategory, iPrefix));
}
