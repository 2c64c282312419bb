#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Logging/ILogInterface.h"

#include <QString>

#include <cstdint>

// A log output that sends a text template, filled in for every logged item start or stop, to a
// host and port over the network. Any thread.
class INetworkLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{BA8D8E72-185B-4BDC-ABD8-C583FE458552}"_guid;

  virtual QString GetHost() = 0;
  virtual void SetHost(const QString& iValue) = 0;
  virtual std::int32_t GetPort() = 0;
  virtual void SetPort(std::int32_t iValue) = 0;
  virtual QString GetTemplate() = 0;
  virtual void SetTemplate(const QString& iValue) = 0;
  virtual TLoggingScopeOptions GetScope() = 0;
  virtual void SetScope(const TLoggingScopeOptions& iValue) = 0;
};

// Sends each message over a TCP connection of its own.
class ITCPLogInterface : public virtual INetworkLogInterface {
public:
  static constexpr TGUID IID = "{5D0C7A3E-2B61-4F8D-9E47-0A6C3B1D8F25}"_guid;
};

// Sends each message as one UDP datagram.
class IUDPLogInterface : public virtual INetworkLogInterface {
public:
  static constexpr TGUID IID = "{E3A91F4C-7D28-4B05-8C6E-51F2D0B9A734}"_guid;
};
