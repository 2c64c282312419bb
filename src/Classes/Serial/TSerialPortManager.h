#pragma once

#include "Classes/Serial/ISerialPortManager.h"
#include "Classes/Objects/TUpdateObject.h"

#include <utility>
#include <vector>

class IConfiguration;
class TComPortAdapter;

// Lists the usable ports once ("COM1" .. "COM50": those whose device exists, or all with
// "ShowAllPorts" in section "Options" of category "serial") and hands out one adapter per port,
// created on first request and freed with the manager.
class TSerialPortManager : public TUpdateObject, public virtual ISerialPortManager {
public:
  static constexpr int kMaxPorts = 50;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iConfig may be none (no ports unless they exist at their default paths).
  TSerialPortManager(const Ref<IInstanceData>& iInstance, const Ref<IConfiguration>& iConfig);
  ~TSerialPortManager() override;

  Ref<IStrings> GetPortList() override;
  Ref<IComPort> GetPort(const QString& iName) override;

private:
  const Ref<IConfiguration> fConfig;
  Ref<IStrings> fPortList;
  // By the listed spelling of the name; the manager owns the adapters.
  std::vector<std::pair<QString, TComPortAdapter*>> fPorts;
};
