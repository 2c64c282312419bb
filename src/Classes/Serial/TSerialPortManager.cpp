/*
 * Decides at construction which COM names are offered, then gives out one shared adapter per name.
 * The list is fixed from then on, so a device plugged in later does not appear, and GetPort
 * accepts only listed names.
 */
#include "Classes/Serial/TSerialPortManager.h"

#include "Classes/Serial/ESerialPortError.h"
#include "Classes/Serial/TComPortAdapter.h"
#include "Classes/Serial/TSerialDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TStringsAdapter.h"

const TInstanceObjectClass& TSerialPortManager::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSerialPortManager, TUpdateObject>(QStringLiteral("TSerialPortManager"), {});
  return info;
}

TSerialPortManager::TSerialPortManager(const Ref<IInstanceData>& iInstance, const Ref<IConfiguration>& iConfig)
    : TUpdateObject(iInstance), fConfig(iConfig), fPortList(MakeRef<TStringsAdapter>()) {
  const bool showAll =
      fConfig && fConfig->ReadOnOff(QStringLiteral("serial"), QStringLiteral("Options"), QStringLiteral("ShowAllPorts"), false);
  // Port 3 is looked for at /dev/ttyS2 unless its section names another device.
  for (int port = 1; port <= kMaxPorts; ++port)
    if (showAll || TSerialDevice::Exists(SerialDevicePath(fConfig.Get(), port)))
      fPortList->Add(QStringLiteral("COM%1").arg(port));
}

TSerialPortManager::~TSerialPortManager() {
  MarkDeleting();
  for (const auto& [name, adapter] : fPorts) adapter->Free();
}

Ref<IStrings> TSerialPortManager::GetPortList() {
  TReadGuard guard(*this);
  // A copy, so the caller's changes do not reach the list GetPort checks against.
  return fPortList->Clone();
}

Ref<IComPort> TSerialPortManager::GetPort(const QString& iName) {
  const int listed = fPortList->IndexOf(iName);
  if (listed < 0) throw ESerialPortError(FormatText(Translate("Invalid serial port: %s"), {iName}));
  // "com1" and "COM1" are one port: adapters are kept under the listed spelling.
  const QString name = fPortList->GetItem(listed);
  TUpdateGuard guard(*this);
  // Search and insertion stay under one guard, so two callers asking for the same port get the
  // same adapter.
  for (const auto& [portName, adapter] : fPorts)
    if (portName == name) return Ref<IComPort>(adapter);
  TComPortAdapter* adapter = MakeRef<TComPortAdapter>(Instance(), name, fConfig.Get()).Get();
  fPorts.emplace_back(name, adapter);
  return Ref<IComPort>(adapter);
}
