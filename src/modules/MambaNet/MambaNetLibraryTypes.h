#pragma once

// The records and entries of the MambaNet node library ("libmbn.so", C calling convention), as far
// as the program uses them. The library writes its error texts into caller buffers of
// MBN_ERROR_BUFFER_SIZE bytes.

#include <cstdint>

extern "C" {

constexpr int MBN_ERROR_BUFFER_SIZE = 513;

// The value of an object; numbers are in the first 32-bit word.
union mbn_data {
  std::uint32_t UInt;
  std::int32_t SInt;
  float Float;
  char* Octets;
  void* Other;
};

struct mbn_object {
  char Description[32];
  unsigned char Services;
  unsigned char UpdateFrequency;
  unsigned char SensorType;
  unsigned char SensorSize;
  mbn_data SensorMin;
  mbn_data SensorMax;
  mbn_data SensorData;
  unsigned char ActuatorType;
  unsigned char ActuatorSize;
  mbn_data ActuatorMin;
  mbn_data ActuatorMax;
  mbn_data ActuatorDefault;
  mbn_data ActuatorData;
};

struct mbn_node_info {
  std::uint32_t MambaNetAddr;
  unsigned char Services;
  char Description[64];
  char Name[32];
  std::uint16_t ManufacturerID;
  std::uint16_t ProductID;
  std::uint16_t UniqueIDPerProduct;
  unsigned char HardwareMajorRevision;
  unsigned char HardwareMinorRevision;
  unsigned char FirmwareMajorRevision;
  unsigned char FirmwareMinorRevision;
  unsigned char FPGAFirmwareMajorRevision;
  unsigned char FPGAFirmwareMinorRevision;
  std::uint16_t NumberOfObjects;
  std::uint16_t DefaultEngineAddr;
  unsigned char HardwareParent[6];
  unsigned char ServiceRequest;
};

struct mbn_interface;
struct mbn_handler;
// The handles the entries pass around.
using Pmbn_interface = mbn_interface*;
using Pmbn_handler = mbn_handler*;

// Called by the library on a thread of its own when a peer sets an actuator; answers 0.
using mbn_set_actuator_data_callback = int (*)(mbn_handler* iHandler, std::uint16_t iObject, mbn_data iData);

// The node handler's head: the fields its user fills in after mbnInit. The rest belongs to the
// library.
struct mbn_handler {
  void* UserData;
  mbn_set_actuator_data_callback cb_SetActuatorData;
};

// An entry of the network interface list.
struct mbn_if_ethernet {
  mbn_if_ethernet* Next;
  char* Description;
  // The device text mbnEthernetOpen takes.
  char* Name;
  unsigned char Address[6];
};

using mbnTCPOpen_t = mbn_interface* (*)(const char* iAddress, const char* iPort, const char* iListenAddress,
                                         const char* iListenPort, char* oError);
using mbnUDPOpen_t = mbn_interface* (*)(const char* iAddress, const char* iPort, const char* iListenPort,
                                         char* oError);
using mbnEthernetOpen_t = mbn_interface* (*)(const char* iDevice, char* oError);
using mbnInit_t = mbn_handler* (*)(mbn_node_info* iNode, mbn_object* iObjects, mbn_interface* iInterface,
                                    char* oError);
using mbnStartInterface_t = void (*)(mbn_interface* iInterface, char* oError);
using mbnFree_t = void (*)(mbn_handler* iHandler);
using mbnEthernetIFList_t = mbn_if_ethernet* (*)(char* oError);
using mbnEthernetIFFree_t = void (*)(mbn_if_ethernet* iList);

}  // extern "C"
