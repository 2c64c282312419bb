#pragma once

#include "Classes/Instance/TModule.h"

// The SAS module (class ID "SAS"): the SAS console remotes over a serial port ("SerialSAS") and
// over TCP ("IPSAS"), the eight actions of category "SAS" and the SAS script functions and events.
// The program runs it with its settings dialogs (TSASGUIModule); tests use it alone.
class TSASModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
