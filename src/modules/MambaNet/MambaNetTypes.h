#pragma once

#include "Classes/Formats/TEnum.h"

// The actuator objects a MambaNet node of the program offers, and the number of the first.
constexpr int MAMBANET_ACTUATOR_COUNT = 16;
constexpr int MAMBANET_FIRST_OBJECT = 1024;

// How the node reaches the MambaNet network.
#define TREVALON_TCommunicationMode(V) \
  V(cmTCP, "TCP")                      \
  V(cmUDP, "UDP")                      \
  V(cmEthernet, "Ethernet")
TREVALON_ENUM(TCommunicationMode, "cm", TREVALON_TCommunicationMode)
