#pragma once

#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TUpdateObject.h"

// One logged playback. Made by the logger's StartLog, which logs the start; the destructor logs the
// stop with the time since then on the clock's tick counter and the values of the start (also the
// on-air state, even when the instance left the air meanwhile). Made and freed on any thread; both
// only post messages.
class TLoggingTicket : public TUpdateObject, public virtual ILoggingTicket {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TLoggingTicket(const Ref<IInstanceData>& iInstance, const Ref<ILogger>& iLogger,
                 const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion);
  ~TLoggingTicket() override;

private:
  const Ref<ILogger> fLogger;
  const Ref<IBasePlaylistItem> fItem;
  const std::uint8_t fRegion;
  const QString fUniqueID;
  const std::int64_t fStartTS;
  const bool fOnAir;
};
