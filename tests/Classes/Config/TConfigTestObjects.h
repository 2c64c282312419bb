/*
 * Declares the objects and lists on which the configuration tests run. Items derive from
 * TConfigObject and implement an interface whose IID joins them to their list; the lists that load
 * members have a GUID of their own and a static method that registers their item classes, which
 * must run before loading. Each object and list class overrides ClassType to return its own
 * ClassInfo, so code that holds a base pointer still reaches the right description.
 */
#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Config/TConfigObject.h"
#include "Classes/Config/TConfigObjectList.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

// The enumerator without tl is the name in stored settings, so tlInfo appears as Info and not as
// Information.
#define TREVALON_TTestLevel(V) V(tlInfo, "Information") V(tlError, "Error") V(tlWarning, "Warning")
TREVALON_ENUM(TTestLevel, "tl", TREVALON_TTestLevel)
using TTestLevels = TEnumSet<TTestLevel>;

// The remotes of the tests: a configured object with a field of every stored kind that counts
// its hooks and can be told to fail activating.
class ITestRemote : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{0F3C2A61-5B7E-4D18-9A2C-6E41B8D7F305}"_guid;
};

class TTestRemote : public TConfigObject, public virtual ITestRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestRemote(const Ref<IInstanceData>& iInstance);
  ~TTestRemote() override;

  // Restarts a running object when the port really changes; tests that write fPort directly bypass
  // this.
  void SetPort(int iPort) { SetField(fPort, kRestartChanged, iPort); }

  QString fHost;
  int fPort = 0;
  double fGain = 0;
  QString fPassword;
  TTimeValue fDelay = 0;
  TTestLevel fLevel = tlInfo;
  // Stored as a key per level, such as Info=on.
  TTestLevels fLogged;
  // Stored under one key as a list of names, such as Info,Warning.
  TTestLevels fShown;
  // Created in the constructor, so tests can fill it at once.
  Ref<IStrings> fHeaders;

  // Running totals: nothing here resets them, so a test compares sums since construction.
  int fActivations = 0;
  int fDeactivations = 0;
  bool fFailActivate = false;

protected:
  void DoActivate() override;
  void DoDeactivate() override { ++fDeactivations; }
  // Error messages quote this caption, which lets a test tell by the host which object failed.
  QString DoGetCaption() override { return QStringLiteral("Remote ") + fHost; }
};

// A second class for the same lists.
class TTestOtherRemote : public TConfigObject, public virtual ITestRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestOtherRemote(const Ref<IInstanceData>& iInstance);
  QString fName;
};

// A class without class ID.
class TTestAnonymousRemote : public TConfigObject, public virtual ITestRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TConfigObject::TConfigObject;
};

class TTestRemoteList : public TConfigObjectList {
public:
  static constexpr TGUID kListGUID = "{7B2E9C04-1D6A-4F53-8E27-C90A3B5D6F18}"_guid;
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TConfigObjectList::TConfigObjectList;
  static void RegisterItemClasses();
};

// Items of a list with one registered class.
class ITestSingle : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{C4A81F2E-6D39-4B70-A5E1-2F8D0C7B9E46}"_guid;
};

// The sole class registered for ITestSingle, which is what allows entries without a Type.
class TTestSingle : public TConfigObject, public virtual ITestSingle {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestSingle(const Ref<IInstanceData>& iInstance);
  QString fValue;
};

class TTestSingleList : public TConfigObjectList {
public:
  static constexpr TGUID kListGUID = "{1E6D3B95-A042-4C7F-B8D1-5F29E0A4C763}"_guid;
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TConfigObjectList::TConfigObjectList;
  static void RegisterItemClasses();
};

// A list with an explicit prefix below one with another: the one nearest the root wins.
class TTestPrefixedList : public TConfigObjectList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TConfigObjectList::TConfigObjectList;
};

class TTestPrefixedSubList : public TTestPrefixedList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TTestPrefixedList::TTestPrefixedList;
};
