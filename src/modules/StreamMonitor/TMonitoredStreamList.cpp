/*
 * Holds the streams and acts as relay between them and the module. A state message from a stream
 * arrives in DoProcessMessageEx and leaves again as the list's own message, so an observer of the
 * list need not observe each stream.
 */
#include "modules/StreamMonitor/TMonitoredStreamList.h"

#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TMonitoredStreamList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMonitoredStreamList, TConfigObjectList>(
      QStringLiteral("TMonitoredStreamList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("MonitoredStreams")),
       SectionPrefixAttribute(QStringLiteral("Stream")),
       SerializableListGUIDsAttribute(IMonitoredStreamList::IID, IMonitoredStream::IID)});
  return info;
}

TMonitoredStreamList::TMonitoredStreamList(const Ref<IInstanceData>& iInstance)
    : TConfigObjectList(iInstance) {}

Ref<IMonitoredStream> TMonitoredStreamList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  // Checked before the cast below, which would turn -1 into a huge index.
  CheckIndex(iIndex, false);
  return Supports<IMonitoredStream>(fItems[static_cast<std::size_t>(iIndex)]);
}

void TMonitoredStreamList::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining,
                                              bool iIsLast) {
  TConfigObjectList::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
  if (iMessage->GetMessageType() != kMonitoredStreamStateChange) return;
  // Old state, new state, URL and description move from indexes 0 to 3 to indexes 1 to 4, behind
  // the stream's object ID.
  QVariantList data{QVariant::fromValue<qint64>(iMessage->GetSender())};
  for (int i = 0; i < iMessage->GetDataCount(); ++i) data.push_back(iMessage->GetData(i));
  SendMessageWithData(kMonitoredStreamsStreamStateChange, data);
}
