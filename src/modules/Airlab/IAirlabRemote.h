#pragma once

#include "Classes/Remotes/IBaseComPortRemote.h"

#include <QString>

// The channels and ON AIR signals an Airlab console reports.
constexpr int AIRLAB_CHANNEL_COUNT = 16;
constexpr int AIRLAB_ONAIR_COUNT = 2;

// A remote on the serial control output of a D&R Airlab console: a command per channel switched
// on or off and per ON AIR signal turned on or off. An empty command runs nothing.
class IAirlabRemote : public virtual IBaseComPortRemote {
public:
  static constexpr TGUID IID = "{4B0E7A52-93C1-4D6E-B8F2-0A17C35E9D64}"_guid;

  // iState true is the On command. ERangeError for a channel outside 1 to AIRLAB_CHANNEL_COUNT.
  virtual QString GetChannelCommand(int iChannel, bool iState) = 0;
  virtual void SetChannelCommand(int iChannel, bool iState, const QString& iValue) = 0;
  // ERangeError for a signal other than 1 and 2.
  virtual QString GetOnAirCommand(int iOnAir, bool iState) = 0;
  virtual void SetOnAirCommand(int iOnAir, bool iState, const QString& iValue) = 0;
};
