#pragma once

#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class IBaseMessage;
class IEmberPlusCommandList;
class TBaseGlowTreeElement;
class TEditEmberPlusCommandsForm;
class TEmberPlusConsumer;
class TEmberPlusConsumerRemote;
class TGlowTreeNode;
class TMessageQueue;
class TTCPClientSocket;
class QCheckBox;
class QGroupBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// "Configure Ember+ Consumer": the connection with a monitor of parameter changes, the commands
// (edited on a working copy that OK stores) and the provider's parameter tree. While the remote
// runs, the monitor and the tree show what the remote receives; otherwise "Enable Monitor"
// connects the form itself to the host and port in the fields. Double-clicking a monitor row or a
// parameter of the tree makes a command of that parameter and value and opens it for editing.
class TEmberPlusConsumerRemoteConfigForm : public TBaseTCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  // The rows kept before a new one is added: the monitor shows at most one more.
  static constexpr int kMonitorRowsKept = 100;

  TEmberPlusConsumerRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);
  ~TEmberPlusConsumerRemoteConfigForm() override;

  // Makes a command of the monitor row or the tree's parameter item; whether one was added.
  bool LearnFromRow(int iRow);
  bool LearnFromTreeItem(QTreeWidgetItem* iItem);
  const Ref<IEmberPlusCommandList>& WorkingCommands() const { return fCommands; }

  QGroupBox* gbMonitor;
  QCheckBox* cbMonitor;
  QTreeWidget* lvMonitor;
  TEditEmberPlusCommandsForm* fCommandsPage;
  QWidget* tsTree;
  QTreeWidget* tvTree;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  struct TMonitorRow {
    QString Parameter;
    QString Value;
    bool Added = false;
  };

  void MonitorToggled(bool iChecked);
  void StartOwnMonitor();
  void StopOwnMonitor();
  void PollOwnClient();
  void MessageArrived(const Ref<IBaseMessage>& iMessage);
  void AddMonitorRow(const QString& iParameter, const QString& iValue);
  void RebuildTree();
  void AddTreeElement(TBaseGlowTreeElement* iElement);
  QTreeWidgetItem* NewTreeItem(QTreeWidgetItem* iParent, TBaseGlowTreeElement* iElement);
  bool Learn(const QString& iParameter, const QString& iValue);

  Ref<IEmberPlusCommandList> fCommands;
  Ref<TEmberPlusConsumerRemote> fRemote;
  std::unique_ptr<TMessageQueue> fQueue;
  bool fObserving = false;
  bool fRebuildPending = false;
  std::vector<TMonitorRow> fRows;
  // The form's own connection while the remote does not run.
  std::unique_ptr<TTCPClientSocket> fClient;
  std::unique_ptr<TEmberPlusConsumer> fOwnConsumer;
  std::recursive_mutex fOwnTreeMutex;
  QTimer* fTimer;
  QHash<const TGlowTreeNode*, QTreeWidgetItem*> fNodeItems;
};
