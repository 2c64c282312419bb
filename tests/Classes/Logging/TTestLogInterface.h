#pragma once

#include "Classes/Config/TConfigObject.h"
#include "Classes/Logging/ILogInterface.h"

#include <QStringList>

#include <functional>
#include <mutex>
#include <set>
#include <thread>

// A log output that records every call as one line and can be told to fail each kind of call.
class TTestLogInterface : public TConfigObject, public virtual ILogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestLogInterface(const Ref<IInstanceData>& iInstance);
  ~TTestLogInterface() override;
  // Registers the class for log interface lists (once).
  static void Register();

  void StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                const QString& iUniqueID) override;
  void StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
               const QString& iUniqueID, TTimeValue iDuration) override;
  void SystemLog(TLogCategory iCategory, const QString& iMessage) override;
  // The logger hands every call on; this output filters nothing.
  TPlaylistItemTypes GetIncludeItemTypes() override { return TPlaylistItemTypes::AllValues(); }
  void SetIncludeItemTypes(const TPlaylistItemTypes&) override {}
  TSetOfByte GetRegions() override { return TSetOfByte().set(); }
  void SetRegions(const TSetOfByte&) override {}
  TLogInterfaceOptions GetOptions() override { return {}; }
  void SetOptions(const TLogInterfaceOptions&) override {}

  // Runs on every system line, on the calling thread.
  void SetOnSystemLog(std::function<void()> iHandler);
  QStringList Calls() const;
  std::set<std::thread::id> Threads() const;

  QString fName;
  bool fFailStart = false;
  bool fFailSystem = false;

protected:
  QString DoGetCaption() override { return fName; }

private:
  void Record(const QString& iCall);

  mutable std::mutex fCallMutex;
  QStringList fCalls;
  std::set<std::thread::id> fThreads;
  std::function<void()> fOnSystemLog;
};

// An item to log: the logger only passes it on.
class TTestLogItem : public TInterfacedObject, public virtual IBasePlaylistItem {};
