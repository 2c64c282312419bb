#pragma once

#include "platform/audio/devices/TAudioFormat.h"

#include <QList>
#include <QString>

#include <cstdint>

enum TAudioDirection : int { adOutput, adInput };

// One thing a back end can open: an ALSA PCM, a PulseAudio sink or source, a group of JACK ports.
struct TAudioEndpoint {
  // What OpenOutput/OpenInput take: the PCM name, the sink or source name, the port group.
  QString ID;
  QString Name;
  TAudioDirection Direction = adOutput;
  // The endpoint's own format (JACK: the server's rate and the group's port count).
  TAudioFormat Format;
  // A PulseAudio monitor source: what a sink plays, for loopback recording.
  bool IsMonitor = false;
  bool IsDefault = false;
  // Its place among the endpoints of its back end and direction in the order of their IDs: a number
  // that stays the same across restarts while the hardware does not change, whatever order the
  // system lists them in (the engine's numbered logical device IDs build on it). Set by Enumerate.
  int Index = -1;
};

// Sets the Index of every endpoint of one back end's list; the list keeps its order.
void NumberAudioEndpoints(QList<TAudioEndpoint>& ioEndpoints);
