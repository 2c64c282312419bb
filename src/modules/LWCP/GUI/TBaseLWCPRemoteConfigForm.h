#pragma once

#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

#include <memory>

class IBaseMessage;
class QPlainTextEdit;
class TMessageQueue;

// The settings dialog of the LWCP remotes: the connection and a tab "Monitor" that shows the last
// 50 lines the configured remote received and sent, with the time.
class TBaseLWCPRemoteConfigForm : public TBaseTCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  static constexpr int kMonitorLines = 50;

  TBaseLWCPRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);
  ~TBaseLWCPRemoteConfigForm() override;

  QWidget* tsMonitor;
  QPlainTextEdit* mmMonitor;

protected:
  TBaseLWCPRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                            const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
  void DoLoad() override;

private:
  void BuildMonitor();
  void MessageArrived(const Ref<IBaseMessage>& iMessage);
  void AddMonitorLine(const QString& iDirection, const QString& iLine);

  std::unique_ptr<TMessageQueue> fQueue;
  bool fObserving = false;
};
