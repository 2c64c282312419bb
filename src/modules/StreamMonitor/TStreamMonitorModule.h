#pragma once

#include "modules/StreamMonitor/IStreamMonitorModule.h"
#include "Classes/Instance/TModule.h"

#include <array>

class TMonitoredStreamList;

// The stream monitor (class ID "StreamMonitor"): loads the streams of category "StreamMonitor"
// and the action lists "StreamMonitorOnAirActions.tra" and "StreamMonitorOffAirActions.tra",
// and in a playout instance keeps the streams prepared and puts those of the best priority on
// air. "When on air" runs when the first stream becomes available, "When off air" when the last
// one goes away. The streams' state changes are logged and acted on on the module's queue.
class TStreamMonitorModule : public TModule, public virtual IStreamMonitorModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStreamMonitorModule(const Ref<IInstanceData>& iInstance);
  ~TStreamMonitorModule() override;

  void Initialize() override;
  void Finalize() override;
  Ref<IMonitoredStreamList> GetStreams() override;
  Ref<IActionList> GetActionList(TStreamMonitorActionList iType) override;

  // Where the streams are stored: numbered sections "Stream" of category "StreamMonitor".
  static inline const QString kCategory = QStringLiteral("StreamMonitor");
  static inline const QString kStreamSection = QStringLiteral("Stream");
  // The file of an action list in the configuration folder.
  static QString ActionListFilename(const QString& iConfigFolder, TStreamMonitorActionList iType);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // Empty when the file is missing or broken (a warning names the error).
  Ref<IActionList> LoadActionList(TStreamMonitorActionList iType);
  void LogStateChange(const Ref<IBaseMessage>& iMessage);
  void UpdateStreams();

  Ref<TMonitoredStreamList> fStreams;
  std::array<Ref<IActionList>, kStreamMonitorActionListCount> fActionLists;
  bool fOnAir = false;
};
