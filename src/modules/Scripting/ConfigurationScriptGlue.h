#pragma once

// Adapters between the script forms of the factory, configuration and serial ports and their C++
// methods: the factory's methods that the playlist layer serves, value set lists that scripts see
// as interface lists, and a serial port's parity given as a character.

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QChar>
#include <QString>

class IActionList;
class IConfigValues;
class IConfigValuesList;
class IConfiguration;
class IComPort;
class IEventList;
class IEventListItem;
class IFactory;
class IFilePlaylistItem;
class IHookContainerPlaylistItem;
class IInterfaceList;
class IMetadataHandler;
class IMultiPlaylist;
class IPersistentObject;
class IPlaylist;
class IPlaylistItem;
class IStreamPlaylistItem;
class ISXMLNode;

void ScriptComPortSetParameters(IComPort& iSelf, int iBaudRate, int iByteSize, QChar iParity, float iStopBits);

Ref<IPlaylist> ScriptFactoryCreatePlaylist(IFactory& iSelf);
Ref<IPlaylist> ScriptFactoryCreateTemporaryPlaylist(IFactory& iSelf);
Ref<IMultiPlaylist> ScriptFactoryCreateMultiPlaylist(IFactory& iSelf);
Ref<IActionList> ScriptFactoryCreateActionList(IFactory& iSelf);
Ref<IEventList> ScriptFactoryCreateEventList(IFactory& iSelf);
Ref<IFilePlaylistItem> ScriptFactoryCreateFilePlaylistItem(IFactory& iSelf, const QString& iFilename,
                                                          TFileImportTasks iTasks);
Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromFile(IFactory& iSelf, const QString& iFilename,
                                                          TFileImportTasks iTasks,
                                                          const Ref<IInterface>& iReferenceDatabase);
Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromXML(IFactory& iSelf, const Ref<ISXMLNode>& iNode);
Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromXMLString(IFactory& iSelf, const QString& iXML);
Ref<IPlaylistItem> ScriptFactoryCreatePlaylistItemFromPersistentObject(IFactory& iSelf,
                                                                      const Ref<IPersistentObject>& iValue);
Ref<IPlaylistItem> ScriptFactoryCreateBreakPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateCommandPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateContainerPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateRegionContainerPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateAdContainerPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateAdRegionContainerPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateNewsContainerPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateDummyPlaylistItem(IFactory& iSelf);
Ref<IPlaylistItem> ScriptFactoryCreateSilencePlaylistItem(IFactory& iSelf);
Ref<IStreamPlaylistItem> ScriptFactoryCreateStreamPlaylistItem(IFactory& iSelf);
Ref<IPlaylist> ScriptFactoryCreatePlaylistFromFile(IFactory& iSelf, const QString& iFilename);
Ref<IHookContainerPlaylistItem> ScriptFactoryCreateHookContainer(IFactory& iSelf, const Ref<IPlaylist>& iItems);
Ref<IMetadataHandler> ScriptFactoryCreateMetadataHandler(IFactory& iSelf, const Ref<IFilePlaylistItem>& iItem);
Ref<IEventListItem> ScriptFactoryCreateEventListItem(IFactory& iSelf);
// The classes registered under the GUID, in the factory's order.
Ref<IInterfaceList> ScriptFactoryGetClasses(IFactory& iSelf, const TGUID& iGUID);

// Value set lists as scripts see them: interface lists that are also value set lists (a copy of
// the list read).
Ref<IConfigValuesList> ScriptConfigValuesReadSubSection(IConfigValues& iSelf, const QString& iPrefix);
Ref<IConfigValuesList> ScriptConfigurationReadMultiSectionValues(IConfiguration& iSelf, const QString& iCategory,
                                                                 const QString& iPrefix);
