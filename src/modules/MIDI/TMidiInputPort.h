#pragma once

#include "modules/MIDI/MidiStreamParser.h"

#include <QString>

#include <thread>

// An open MIDI input device node: a thread of its own reads the bytes and hands every parsed
// message, in order, to the handler (on that thread). Reading ends when the object is destroyed or
// the device goes away.
class TMidiInputPort {
public:
  // Opens the node; raises EOSError "Cannot open MIDI device <path>: <reason>" when it cannot.
  TMidiInputPort(const QString& iPath, TMidiStreamParser::TOnEvent iOnEvent);
  ~TMidiInputPort();
  TMidiInputPort(const TMidiInputPort&) = delete;
  TMidiInputPort& operator=(const TMidiInputPort&) = delete;

private:
  void Run();

  int fFd = -1;
  // Written to by the destructor to wake the reader.
  int fWakeFd = -1;
  TMidiStreamParser fParser;
  std::thread fReader;
};
