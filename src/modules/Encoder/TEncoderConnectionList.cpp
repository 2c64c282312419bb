/*
 * Holds the encoder's connections and passes on to them what concerns them all: the mixer they
 * take their audio from, stream titles and started items. The mixer is remembered as well as
 * distributed, so a connection added later receives it when the list validates the new item. Calls
 * that only pass something on take the read guard, while changing the mixer takes the update
 * guard.
 */
#include "modules/Encoder/TEncoderConnectionList.h"

#include "modules/Audio/IBassMixer.h"
#include "Classes/Serialization/TPersistentField.h"
#include "Playlist/IPlaylistItem.h"

const TInstanceObjectClass& TEncoderConnectionList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEncoderConnectionList, TConfigObjectList>(
      QStringLiteral("TEncoderConnectionList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("EncoderConnections")),
       SectionPrefixAttribute(QStringLiteral("Connection")),
       SerializableListGUIDsAttribute(IEncoderConnectionList::IID, IEncoderConnection::IID)});
  return info;
}

TEncoderConnectionList::TEncoderConnectionList(const Ref<IInstanceData>& iInstance)
    : TConfigObjectList(iInstance, true) {}

Ref<IEncoderConnection> TEncoderConnectionList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  // Raises the index error before the vector is touched, since operator[] does no check of its
  // own.
  CheckIndex(iIndex, false);
  return Supports<IEncoderConnection>(fItems[static_cast<std::size_t>(iIndex)]);
}

Ref<IBassMixer> TEncoderConnectionList::GetEncoderStream() {
  return ReadLocked(fEncoderStream);
}

// Setting the same mixer again returns early, so connections are not handed it a second time.
void TEncoderConnectionList::SetEncoderStream(const Ref<IBassMixer>& iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fEncoderStream) return;
  fEncoderStream = iValue;
  for (const Ref<IInterface>& item : fItems)
    if (const auto connection = Supports<IEncoderConnection>(item)) connection->SetEncoderStream(iValue);
}

void TEncoderConnectionList::SetStreamTitle(const QString& iTitle, bool iImmediately) {
  TReadGuard guard(*this);
  for (const Ref<IInterface>& item : fItems)
    if (const auto connection = Supports<IEncoderConnection>(item)) connection->SetStreamTitle(iTitle, iImmediately);
}

void TEncoderConnectionList::ItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) {
  TReadGuard guard(*this);
  for (const Ref<IInterface>& item : fItems)
    if (const auto connection = Supports<IEncoderConnection>(item)) connection->ItemStarted(iItem, iRegion);
}

// The base class checks the item first, so one it rejects with an exception is never given the
// mixer.
void TEncoderConnectionList::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                          int iIndex) {
  TConfigObjectList::ValidateItem(iItem, iMetadata, iIndex);
  if (IsPassive()) return;
  if (const auto connection = Supports<IEncoderConnection>(iItem)) connection->SetEncoderStream(fEncoderStream);
}
