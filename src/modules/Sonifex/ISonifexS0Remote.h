#pragma once

#include "modules/Sonifex/SonifexTypes.h"

#include "Classes/Remotes/IBaseComPortRemote.h"

#include <QString>

// A remote on the serial control output of a Sonifex S0 mixer: a command per channel and event.
// An empty command runs nothing.
class ISonifexS0Remote : public virtual IBaseComPortRemote {
public:
  static constexpr TGUID IID = "{9E3C61A4-2D7B-4F05-8C19-B6E04A7D2F38}"_guid;

  // ERangeError for a channel outside 1 to SONIFEX_CHANNEL_COUNT.
  virtual QString GetEventCommand(int iChannel, TS0ChannelEvent iEvent) = 0;
  virtual void SetEventCommand(int iChannel, TS0ChannelEvent iEvent, const QString& iValue) = 0;
};
