#pragma once

#include "Classes/Remotes/TBaseComPortRemote.h"

// "Serial": text lines from a serial port become commands. A line ends with CR; one LF right after
// the CR is dropped, so CR LF ends a line too. Bytes without a CR wait in the buffer, also across a
// restart. Sends nothing back.
class TSerialRemote : public TBaseComPortRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseComPortRemote::TBaseComPortRemote;

protected:
  void DataReceived(const QByteArray& iData) override;

private:
  QByteArray fBuffer;
};
