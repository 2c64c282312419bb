#pragma once

#include "modules/MambaNet/MambaNetLibraryTypes.h"

#include <QString>

// The MambaNet node library, opened once per process with dlopen ("libmbn.so" on the library
// path) and kept open. An entry the library lacks stays null.
class TMambaNetLibrary {
public:
  // The library, or null when it cannot be opened; oError then tells why.
  static const TMambaNetLibrary* Shared(QString* oError = nullptr);

  mbnTCPOpen_t TCPOpen = nullptr;
  mbnUDPOpen_t UDPOpen = nullptr;
  mbnEthernetOpen_t EthernetOpen = nullptr;
  mbnInit_t Init = nullptr;
  mbnStartInterface_t StartInterface = nullptr;
  mbnFree_t Free = nullptr;
  mbnEthernetIFList_t EthernetIFList = nullptr;
  mbnEthernetIFFree_t EthernetIFFree = nullptr;
};
