/*
 * Ties the log of one playback to the lifetime of an object: construction sends the start,
 * destruction the stop. Both carry the same unique ID, so an output can pair them. The ticket
 * holds references to the logger and the item, which keeps both alive until the stop is sent.
 */
#include "Classes/Logging/TLoggingTicket.h"

#include "Classes/Base/GUIDText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"

const TInstanceObjectClass& TLoggingTicket::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TLoggingTicket, TUpdateObject>(QStringLiteral("TLoggingTicket"), {});
  return info;
}

TLoggingTicket::TLoggingTicket(const Ref<IInstanceData>& iInstance, const Ref<ILogger>& iLogger,
                               const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion)
    : TUpdateObject(iInstance),
      fLogger(iLogger),
      fItem(iItem),
      fRegion(iRegion),
      fUniqueID(CreateGUIDString()),
      fStartTS(Clock().Ticks()),
      fOnAir(iInstance && iInstance->GetOnAir()) {
  fLogger->InternalStartLog(fItem, fRegion, fOnAir, fUniqueID);
}

TLoggingTicket::~TLoggingTicket() {
  MarkDeleting();
  // Converting to double before dividing keeps the fraction: 2500 ticks give 2.5.
  const TTimeValue duration = static_cast<double>(Clock().Ticks() - fStartTS) / 1000.0;
  try {
    fLogger->InternalStopLog(fItem, fRegion, fOnAir, fUniqueID, duration);
  } catch (...) {
    // A destructor must not raise; a stop that cannot be posted (the dispatcher is gone) is lost.
  }
}
