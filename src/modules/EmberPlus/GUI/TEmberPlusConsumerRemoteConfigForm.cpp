/*
 * Edits an Ember+ consumer remote and shows live what its provider sends. The data has one of two
 * sources: a running remote, observed through the message queue and read under its consumer mutex,
 * or a connection of the form's own, polled by a timer. Both feed the same monitor rows and
 * parameter tree, and fObserving tells which one applies. Double-clicking an entry leads through
 * Learn into the working command list, which DoLoad fills from the remote and DoSave writes back.
 * Consumer, tree items and fNodeItems refer to one another and are therefore cleared together.
 */
#include "modules/EmberPlus/GUI/TEmberPlusConsumerRemoteConfigForm.h"

#include "modules/EmberPlus/EmberPlusMessages.h"
#include "modules/EmberPlus/GUI/TEditEmberPlusCommandsForm.h"
#include "modules/EmberPlus/TEmberPlusCommand.h"
#include "modules/EmberPlus/TEmberPlusConsumer.h"
#include "modules/EmberPlus/TEmberPlusConsumerRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Net/TTCPClientSocket.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Both roles are stored in column 0 of a tree item: the element's identifier path, and whether it
// is a parameter rather than a node.
constexpr int kPathRole = Qt::UserRole;
constexpr int kIsParameterRole = Qt::UserRole + 1;
constexpr int kOwnConnectTimeoutMs = 5000;

}  // namespace

const TConfigFormClass& TEmberPlusConsumerRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TEmberPlusConsumerRemoteConfigForm, TBaseTCPRemoteConfigForm>(
      QStringLiteral("TEmberPlusConsumerRemoteConfigForm"), {SupportsObjectAttribute<IEmberPlusConsumerRemote>()});
  return info;
}

// An object of another class leaves fRemote null; DoLoad and DoSave then do no more than the base
// form, and RebuildTree returns at once.
TEmberPlusConsumerRemoteConfigForm::TEmberPlusConsumerRemoteConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fCommands(MakeRef<TEmberPlusCommandList>(iInstance, true)),
      fRemote(Ref<TEmberPlusConsumerRemote>(dynamic_cast<TEmberPlusConsumerRemote*>(iObject.Get()))) {
  setWindowTitle(QString());
  const QString hint = Translate("Double-click a parameter to add it to the command list.");
  gbMonitor = new QGroupBox(Translate("Monitor"), tsConnection);
  cbMonitor = new QCheckBox(Translate("Enable Monitor"), gbMonitor);
  cbMonitor->setObjectName(QStringLiteral("cbMonitor"));
  lvMonitor = new QTreeWidget(gbMonitor);
  lvMonitor->setObjectName(QStringLiteral("lvMonitor"));
  lvMonitor->setRootIsDecorated(false);
  lvMonitor->setHeaderLabels({Translate("Parameter"), Translate("Value")});
  lvMonitor->header()->resizeSection(0, 280);
  auto* monitor = new QVBoxLayout(gbMonitor);
  monitor->addWidget(cbMonitor);
  monitor->addWidget(lvMonitor);
  monitor->addWidget(new QLabel(hint, gbMonitor));
  // Index count - 1 puts the group before the layout's last item: with three items it goes in at
  // index 2 and the former last one moves to 3. The stretch of 1 lets the monitor take spare
  // height.
  ConnectionLayout()->insertWidget(ConnectionLayout()->count() - 1, gbMonitor, 1);

  auto* commands = new QWidget(pcMain);
  pcMain->addTab(commands, Translate("Commands"));
  // The cast holds because this class info is declared for exactly that page class.
  fCommandsPage = static_cast<TEditEmberPlusCommandsForm*>(
      TEditEmberPlusCommandsForm::FormClassInfo().CreatePage(commands, true, Instance()));
  fCommandsPage->SetList(fCommands);
  (new QVBoxLayout(commands))->addWidget(fCommandsPage);

  tsTree = new QWidget(pcMain);
  pcMain->addTab(tsTree, Translate("Parameter Tree"));
  tvTree = new QTreeWidget(tsTree);
  tvTree->setObjectName(QStringLiteral("tvTree"));
  tvTree->setHeaderLabels({Translate("Parameter"), Translate("Value")});
  // Room for the identifiers of a few levels; fitting the column to its contents would walk every row.
  tvTree->header()->resizeSection(0, 280);
  auto* tree = new QVBoxLayout(tsTree);
  tree->addWidget(tvTree);
  tree->addWidget(new QLabel(hint, tsTree));

  fTimer = new QTimer(this);
  // Polls every 10 ms, but only once StartOwnMonitor has started it.
  fTimer->setInterval(10);
  connect(fTimer, &QTimer::timeout, this, [this] { PollOwnClient(); });
  // toggled also fires when code changes the box, so places that set it without wanting a
  // connection block its signals first.
  connect(cbMonitor, &QCheckBox::toggled, this, [this](bool iChecked) { MonitorToggled(iChecked); });
  connect(lvMonitor, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* iItem) { LearnFromRow(lvMonitor->indexOfTopLevelItem(iItem)); });
  connect(tvTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* iItem) { LearnFromTreeItem(iItem); });

  fQueue = std::make_unique<TMainThreadMessageQueue>(Instance(), false,
                                                     QStringLiteral("TEmberPlusConsumerRemoteConfigForm"));
  fQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { MessageArrived(iMessage); });
}

// The widgets still exist while this body runs, which StopOwnMonitor needs, as it clears the tree
// and enables the fields. Observation is ended only if DoLoad began it.
TEmberPlusConsumerRemoteConfigForm::~TEmberPlusConsumerRemoteConfigForm() {
  StopOwnMonitor();
  if (fObserving) fQueue->EndObserve(Supports<IObservable>(fRemote).Get());
}

void TEmberPlusConsumerRemoteConfigForm::DoLoad() {
  TBaseTCPRemoteConfigForm::DoLoad();
  if (!fRemote) return;
  // The commands are copied by way of their configuration, so that edits stay in the form until
  // DoSave.
  fCommands->SetConfig(fRemote->GetCommands()->GetConfig());
  const bool running = fRemote->GetEnabled() && fRemote->GetActive();
  // A remote that is not running leaves the monitor to the check box. The second test keeps a
  // repeated load from observing twice.
  if (!running || fObserving) return;
  edHost->setEnabled(false);
  edPort->setEnabled(false);
  // fObserving is still false here, so an unblocked toggled signal would make MonitorToggled open
  // a second connection beside the remote's.
  const QSignalBlocker quiet(cbMonitor);
  cbMonitor->setChecked(true);
  cbMonitor->setEnabled(false);
  // Observation starts before the first rebuild, so a change arriving after that snapshot still
  // leads to a message and another rebuild.
  fQueue->BeginObserve(Supports<IObservable>(fRemote).Get());
  fObserving = true;
  RebuildTree();
}

void TEmberPlusConsumerRemoteConfigForm::DoSave() {
  TBaseTCPRemoteConfigForm::DoSave();
  if (fRemote) fRemote->GetCommands()->SetConfig(fCommands->GetConfig());
}

void TEmberPlusConsumerRemoteConfigForm::MonitorToggled(bool iChecked) {
  // While the remote is observed, its own connection supplies the data and the form must not open
  // one.
  if (fObserving) return;
  if (iChecked)
    StartOwnMonitor();
  else
    StopOwnMonitor();
}

// Handlers are set before connecting, so that nothing received can miss them. Enumerate comes
// after Connect because whatever the consumer sends goes out through fClient.
void TEmberPlusConsumerRemoteConfigForm::StartOwnMonitor() {
  try {
    fClient = std::make_unique<TTCPClientSocket>(kOwnConnectTimeoutMs);
    fOwnConsumer = std::make_unique<TEmberPlusConsumer>();
    fOwnConsumer->OnSendBytes = [this](const QByteArray& iBytes) { fClient->Write(iBytes); };
    fOwnConsumer->OnParameterChanged = [this](TGlowTreeParameter* iParameter) {
      AddMonitorRow(iParameter->IDPath(), iParameter->Value());
      // A changed value is written into the existing tree row with the same path; nodes are passed
      // over because only parameters have a value.
      for (QTreeWidgetItemIterator it(tvTree); *it; ++it)
        if ((*it)->data(0, kIsParameterRole).toBool() && (*it)->data(0, kPathRole).toString() == iParameter->IDPath())
          (*it)->setText(1, iParameter->Value());
    };
    fOwnConsumer->OnElementReceived = [this](TBaseGlowTreeElement* iElement) { AddTreeElement(iElement); };
    tvTree->clear();
    fNodeItems.clear();
    fClient->Connect(edHost->text().toUtf8(), edPort->value());
    edHost->setEnabled(false);
    edPort->setEnabled(false);
    fTimer->start();
    // The same mutex guards feeding received data and destroying the consumer.
    std::lock_guard lock(fOwnTreeMutex);
    fOwnConsumer->Tree().Enumerate();
  } catch (const Exception& error) {
    // Whatever was already set up is undone before the message box opens, so its event loop runs
    // with the timer stopped and the fields usable again.
    StopOwnMonitor();
    // The monitor is already stopped; blocking the signal avoids running StopOwnMonitor a second
    // time.
    const QSignalBlocker quiet(cbMonitor);
    cbMonitor->setChecked(false);
    QMessageBox::critical(this, windowTitle(), error.Message());
  }
}

// Also runs when nothing was started, from the destructor or after a failed start, so each step
// copes with missing objects. The timer stops first, and the consumer goes before the client
// because its OnSendBytes handler writes to fClient.
void TEmberPlusConsumerRemoteConfigForm::StopOwnMonitor() {
  fTimer->stop();
  {
    std::lock_guard lock(fOwnTreeMutex);
    fOwnConsumer.reset();
  }
  tvTree->clear();
  // The keys point to nodes that went with the consumer and the values to items the tree has just
  // deleted.
  fNodeItems.clear();
  if (fClient) fClient->Disconnect();
  fClient.reset();
  // Host and port stay locked while a running remote is observed.
  if (!fObserving) {
    edHost->setEnabled(true);
    edPort->setEnabled(true);
  }
}

void TEmberPlusConsumerRemoteConfigForm::PollOwnClient() {
  if (!fClient || !fOwnConsumer) return;
  try {
    // Connected() moves what arrived into the client's input.
    fClient->Connected();
    const QByteArray received = fClient->TakeInput();
    std::lock_guard lock(fOwnTreeMutex);
    // The consumer calls the handlers set in StartOwnMonitor from inside this call, so rows and
    // tree items are updated before it returns.
    if (!received.isEmpty()) fOwnConsumer->DataReceived(received);
  } catch (const Exception& error) {
    // Damaged data costs what it spoiled; the monitor goes on with what follows.
    lvMonitor->setToolTip(error.Message());
  }
}

void TEmberPlusConsumerRemoteConfigForm::MessageArrived(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  // Monitor rows are added for each message at once, so every change is listed even though the
  // tree is rebuilt only once for many.
  if (type == kEmberPlusParameterChanged) AddMonitorRow(iMessage->GetData(0).toString(), iMessage->GetData(1).toString());
  if (type != kEmberPlusParameterChanged && type != kEmberPlusTreeChanged) return;
  // One rebuild for all the messages waiting: a walk of a large tree sends one per element.
  if (fRebuildPending) return;
  fRebuildPending = true;
  // The zero timer fires when control is back in the event loop. The flag is cleared before the
  // rebuild, so a later message can schedule the next one.
  QTimer::singleShot(0, this, [this] {
    fRebuildPending = false;
    RebuildTree();
  });
}

// Keeps fRows and the top-level items of lvMonitor in step, index by index, which LearnFromRow
// relies on; a change to one must be made to the other. With 101 rows the oldest is dropped and
// the new one makes 101 again; with 100 nothing is dropped.
void TEmberPlusConsumerRemoteConfigForm::AddMonitorRow(const QString& iParameter, const QString& iValue) {
  while (int(fRows.size()) > kMonitorRowsKept) {
    fRows.erase(fRows.begin());
    // takeTopLevelItem hands the item over to the caller, who has to delete it.
    delete lvMonitor->takeTopLevelItem(0);
  }
  fRows.push_back({iParameter, iValue, false});
  auto* item = new QTreeWidgetItem(lvMonitor, {iParameter, iValue});
  lvMonitor->scrollToItem(item);
}

// Without a parent item the new one becomes a top-level row. The cast decides value, role and icon
// together: a node gets an empty value and a folder icon.
QTreeWidgetItem* TEmberPlusConsumerRemoteConfigForm::NewTreeItem(QTreeWidgetItem* iParent,
                                                                 TBaseGlowTreeElement* iElement) {
  const auto* parameter = dynamic_cast<TGlowTreeParameter*>(iElement);
  auto* item = iParent ? new QTreeWidgetItem(iParent) : new QTreeWidgetItem(tvTree);
  item->setText(0, iElement->ID());
  item->setText(1, parameter ? parameter->Value() : QString());
  item->setData(0, kPathRole, iElement->IDPath());
  item->setData(0, kIsParameterRole, parameter != nullptr);
  item->setIcon(0, style()->standardIcon(parameter ? QStyle::SP_FileDialogDetailedView : QStyle::SP_DirIcon));
  return item;
}

void TEmberPlusConsumerRemoteConfigForm::RebuildTree() {
  if (!fRemote) return;
  // Held for the whole walk, because the nodes belong to the remote's consumer and are read
  // through plain pointers.
  std::lock_guard lock(fRemote->ConsumerMutex());
  tvTree->clear();
  fNodeItems.clear();
  TEmberPlusConsumer* consumer = fRemote->Consumer();
  // Without a consumer the tree simply stays empty.
  if (!consumer) return;
  struct TStep {
    TGlowTreeNode* Node;
    QTreeWidgetItem* Item;
  };
  // A stack of pending nodes replaces recursion, so deep trees cost no call depth. The root has no
  // item of its own, which makes its children top-level rows.
  std::vector<TStep> steps{{&consumer->Tree().RootNode(), nullptr}};
  while (!steps.empty()) {
    const TStep step = steps.back();
    steps.pop_back();
    for (const auto& parameter : step.Node->Parameters()) NewTreeItem(step.Item, parameter.get());
    // Pushed in reverse so that the children are walked in arrival order, depth first.
    std::vector<TStep> children;
    for (const auto& node : step.Node->Nodes()) {
      QTreeWidgetItem* item = NewTreeItem(step.Item, node.get());
      fNodeItems.insert(node.get(), item);
      children.push_back({node.get(), item});
    }
    // Children A and B are pushed as B, A; A is taken next, and its own children land above B.
    steps.insert(steps.end(), children.rbegin(), children.rend());
  }
}

// Adds a single element as the form's own consumer reports it, without rebuilding the tree.
void TEmberPlusConsumerRemoteConfigForm::AddTreeElement(TBaseGlowTreeElement* iElement) {
  TGlowTreeNode* parent = iElement->Parent();
  QTreeWidgetItem* parentItem = nullptr;
  // A parent that has no parent itself is the root, which is not shown, so the element goes to the
  // top level.
  if (parent && parent->Parent()) {
    parentItem = fNodeItems.value(parent);
    // A parent without a row offers no place to put the element, so it is skipped.
    if (!parentItem) return;
  }
  const int count = parentItem ? parentItem->childCount() : tvTree->topLevelItemCount();
  // An element that is reported again keeps its one row; siblings are compared by path.
  for (int i = 0; i < count; ++i) {
    const QTreeWidgetItem* shown = parentItem ? parentItem->child(i) : tvTree->topLevelItem(i);
    if (shown->data(0, kPathRole).toString() == iElement->IDPath()) return;
  }
  QTreeWidgetItem* item = NewTreeItem(parentItem, iElement);
  // Only nodes are remembered, since parameters never become parents.
  if (auto* node = dynamic_cast<TGlowTreeNode*>(iElement)) fNodeItems.insert(node, item);
}

// The command enters the working list only after its editor was confirmed; on cancel it is
// dropped. Its condition is not set here and keeps the new object's default.
bool TEmberPlusConsumerRemoteConfigForm::Learn(const QString& iParameter, const QString& iValue) {
  const Ref<TEmberPlusCommand> command = MakeRef<TEmberPlusCommand>(Instance());
  command->SetParameter(iParameter);
  command->SetValue(iValue);
  if (!ConfigureObjectByAdapter(Instance(), Ref<IInterface>(Ref<IEmberPlusCommand>(command)), nullptr)) return false;
  fCommands->Add(Ref<IEmberPlusCommand>(command));
  return true;
}

bool TEmberPlusConsumerRemoteConfigForm::LearnFromRow(int iRow) {
  // Also catches the -1 that indexOfTopLevelItem returns for an item it does not find.
  if (iRow < 0 || iRow >= int(fRows.size())) return false;
  if (!Learn(fRows[std::size_t(iRow)].Parameter, fRows[std::size_t(iRow)].Value)) return false;
  fRows[std::size_t(iRow)].Added = true;
  lvMonitor->topLevelItem(iRow)->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
  return true;
}

bool TEmberPlusConsumerRemoteConfigForm::LearnFromTreeItem(QTreeWidgetItem* iItem) {
  // Nodes have no value to compare, so a double-click on one makes no command.
  if (!iItem || !iItem->data(0, kIsParameterRole).toBool()) return false;
  // The value is the one displayed in column 1 at the time of the double-click.
  return Learn(iItem->data(0, kPathRole).toString(), iItem->text(1));
}
