#pragma once

#include "modules/LWCP/IBaseLWCPRemote.h"
#include "modules/LWCP/LWCPParser.h"

#include "Classes/Remotes/TBaseTCPRemote.h"

// The base of the LWCP remotes: cuts received bytes into lines (at CR or LF, read as the program's
// 8-bit text), splits each into verb, object and properties, announces every line received, sent
// and understood, and hands what it understood to HandleCommand on the receive thread. A line that
// has no verb-object-properties shape or whose properties do not parse is logged as a warning and
// dropped. Sent lines are UTF-8 and end with CR LF.
class TBaseLWCPRemote : public TBaseTCPRemote, public virtual IBaseLWCPRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseTCPRemote::TBaseTCPRemote;

  // "verb object properties" (or "verb object"); raises "Not connected" without a connection.
  void SendCommand(const QString& iVerb, const QString& iObject, const QString& iProperties);

protected:
  void ProcessInBuffer() override;
  // Nothing in the base.
  virtual void HandleCommand(const QString& iVerb, const QString& iObject, const TLWCPProperties& iProperties,
                             const Ref<IPersistentObject>& iObjectProperties);
  // To the system log.
  void Log(TLogCategory iCategory, const QString& iText);

private:
  void HandleLine(const QString& iLine);
};

// How long a received line may grow without a line end before it is dropped.
inline constexpr qsizetype kMaxLWCPLineLength = 65536;
