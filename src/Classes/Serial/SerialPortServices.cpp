/*
 * Builds the manager from the instance and its configuration, so callers need only the interface.
 */
#include "Classes/Serial/SerialPortServices.h"

#include "Classes/Serial/TSerialPortManager.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

Ref<ISerialPortManager> CreateSerialPortManager(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TSerialPortManager>(iInstance, iInstance->GetConfig());
}
