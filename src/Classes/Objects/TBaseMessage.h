#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageCause.h"

#include <QVariantList>

// The message every sender builds. Values are copied at construction and never change.
class TBaseMessage : public TInterfacedObject, public IBaseMessage {
public:
  TBaseMessage(QString iMessageType, std::int64_t iSender);
  TBaseMessage(QString iMessageType, QVariantList iData, std::int64_t iSender);

  std::int64_t GetSender() const override { return fSender; }
  QString GetMessageType() const override { return fMessageType; }
  int GetDataCount() const override { return static_cast<int>(fData.size()); }
  QVariant GetData(int iIndex) const override;
  QString GetInfo() const override;
  std::int64_t GetCreated() const override { return fCreated; }
  // The handler run the message was built in (see TMessageCause); none for most.
  const TMessageCauseRef& GetCause() const { return fCause; }

private:
  const std::int64_t fSender;
  const QString fMessageType;
  const QVariantList fData;
  const std::int64_t fCreated;
  const TMessageCauseRef fCause;
};
