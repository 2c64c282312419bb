/*
 * Gives each kind of log output an interface with its own IID, so that code can ask an object what
 * it is without knowing its class. File and streaming outputs share a common parent interface,
 * while the other kinds derive from ILogInterface directly. Inheritance is virtual throughout, so
 * a class that combines a kind with TBaseLogInterface still contains a single ILogInterface.
 */
#pragma once

#include "Classes/Logging/ILogInterface.h"

#include <QString>

class IStrings;

// The interfaces of the kinds of log output. The settings dialogs bind to them; all but the database
// and HTTP outputs' are markers.

class IBaseFileLogInterface : public virtual ILogInterface {
public:
  // Each IID must stay unique, as a query tells the interfaces apart by this value alone.
  static constexpr TGUID IID = "{7884B14F-1DAD-4D4B-908D-A7E0B0AF21CE}"_guid;
};

// An object of this kind also answers as IBaseFileLogInterface, so code for settings common to
// file outputs can ask for the parent.
class IFileLogInterface : public virtual IBaseFileLogInterface {
public:
  static constexpr TGUID IID = "{32D3D093-EA61-4187-8FDE-C726FE6468E0}"_guid;
};

class ISystemLogFileLogInterface : public virtual IBaseFileLogInterface {
public:
  static constexpr TGUID IID = "{C10C574F-D97F-4B67-84AF-4827CA57B080}"_guid;
};

class IXMLLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{8E9BCD15-6117-421C-AB2E-D659AFA8FA6C}"_guid;
};

class IDatabaseLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{2206467E-3BC5-4940-A973-F987B0FD9B7E}"_guid;
  // The connection string may hold a password, so it should not be shown or logged as it stands.
  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  // A template whose placeholders become bound parameters. An empty one means that item starts run
  // no statement.
  virtual QString GetStartStatement() = 0;
  virtual void SetStartStatement(const QString& iValue) = 0;
  virtual QString GetStopStatement() = 0;
  virtual void SetStopStatement(const QString& iValue) = 0;
};

class IBaseHTTPLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{A0471B96-AF0B-4951-AB37-882F30B00D2A}"_guid;
  virtual QString GetBaseURL() = 0;
  virtual void SetBaseURL(const QString& iValue) = 0;
  virtual QString GetUser() = 0;
  virtual void SetUser(const QString& iValue) = 0;
  virtual QString GetPassword() = 0;
  virtual void SetPassword(const QString& iValue) = 0;
  // A copy of the name=value list, and the list copied in.
  virtual Ref<IStrings> GetParameters() = 0;
  // Changing the list from GetParameters alters only that copy, so an edit takes effect once the
  // list is passed back here.
  virtual void SetParameters(const Ref<IStrings>& iValue) = 0;
  virtual bool GetOnStart() = 0;
  virtual void SetOnStart(bool iValue) = 0;
  virtual bool GetOnStop() = 0;
  virtual void SetOnStop(bool iValue) = 0;
  virtual bool GetUTF8Encoding() = 0;
  virtual void SetUTF8Encoding(bool iValue) = 0;
};

class IBaseStreamingLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{9B89F554-89B9-48A3-BFCF-F3B6183F3A04}"_guid;
};

class IShoutcastLogInterface : public virtual IBaseStreamingLogInterface {
public:
  static constexpr TGUID IID = "{159E0408-2600-47D2-90CA-E4198A5A3DF5}"_guid;
};

class IIcecast2LogInterface : public virtual IBaseStreamingLogInterface {
public:
  static constexpr TGUID IID = "{0A8D4F43-27B2-4E64-B0BB-6EFEFC89CA72}"_guid;
};

class ITuneInLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{7FD5054B-D075-4CD5-9F10-3BD1A12FE19F}"_guid;
};

class IRadioplayerLogInterface : public virtual ILogInterface {
public:
  static constexpr TGUID IID = "{A85A5AF8-14E6-4D3C-A3D9-3A63A0851AD6}"_guid;
};
