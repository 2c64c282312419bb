/*
 * Adds a Monitor tab to the TCP remote's settings dialog and fills it with the lines the remote
 * sends and receives. Both constructors build the tab and the message queue; the first DoLoad that
 * finds an observable remote starts observing it through that queue, and MessageArrived then turns
 * its messages into timed lines. The destructor ends the observation before the queue goes.
 */
#include "modules/LWCP/GUI/TBaseLWCPRemoteConfigForm.h"

#include "modules/LWCP/IBaseLWCPRemote.h"
#include "modules/LWCP/LWCPMessages.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

const TConfigFormClass& TBaseLWCPRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseLWCPRemoteConfigForm, TBaseTCPRemoteConfigForm>(
      QStringLiteral("TBaseLWCPRemoteConfigForm"), {SupportsObjectAttribute<IBaseLWCPRemote>()});
  return info;
}

TBaseLWCPRemoteConfigForm::TBaseLWCPRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  BuildMonitor();
}

// For derived dialogs, which pass their own form class; the public constructor passes
// FormClassInfo().
TBaseLWCPRemoteConfigForm::TBaseLWCPRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  BuildMonitor();
}

TBaseLWCPRemoteConfigForm::~TBaseLWCPRemoteConfigForm() {
  if (fObserving)
    if (const Ref<IObservable> remote = Supports<IObservable>(Object())) fQueue->EndObserve(remote.Get());
}

void TBaseLWCPRemoteConfigForm::BuildMonitor() {
  tsMonitor = new QWidget(pcMain);
  pcMain->addTab(tsMonitor, Translate("Monitor"));
  mmMonitor = new QPlainTextEdit(tsMonitor);
  mmMonitor->setObjectName(QStringLiteral("mmMonitor"));
  mmMonitor->setReadOnly(true);
  mmMonitor->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(tsMonitor))->addWidget(mmMonitor);
  fQueue = std::make_unique<TMainThreadMessageQueue>(Instance(), false, QStringLiteral("TBaseLWCPRemoteConfigForm"));
  // The handler captures this, so the queue must not outlive the dialog, which owns it.
  fQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { MessageArrived(iMessage); });
}

void TBaseLWCPRemoteConfigForm::DoLoad() {
  TBaseTCPRemoteConfigForm::DoLoad();
  // A repeated load must not start a second observation, as the destructor ends just one.
  if (fObserving) return;
  if (const Ref<IObservable> remote = Supports<IObservable>(Object())) {
    fQueue->BeginObserve(remote.Get());
    fObserving = true;
  }
}

void TBaseLWCPRemoteConfigForm::MessageArrived(const Ref<IBaseMessage>& iMessage) {
  // LWCP_COMMAND is passed over on purpose of the two tests below: it reports a line that
  // LWCP_RECEIVE has already shown.
  const QString type = iMessage->GetMessageType();
  if (type == kLWCPReceive)
    AddMonitorLine(Translate("receive"), iMessage->GetData(0).toString());
  else if (type == kLWCPSend)
    AddMonitorLine(Translate("send"), iMessage->GetData(0).toString());
}

void TBaseLWCPRemoteConfigForm::AddMonitorLine(const QString& iDirection, const QString& iLine) {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  const QString time =
      locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
  // One arg call fills all three places at once, so a %1 inside the line itself is not replaced.
  mmMonitor->appendPlainText(QStringLiteral("%1: %2: %3").arg(time, iDirection, iLine));
  QTextDocument* document = mmMonitor->document();
  while (document->blockCount() > kMonitorLines) {
    QTextCursor cursor(document->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    // Extends the selection over the block's end. Without it only the text would go, the empty
    // block would still count and the loop would not end. With 51 blocks, one pass leaves 50.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  mmMonitor->verticalScrollBar()->setValue(mmMonitor->verticalScrollBar()->maximum());
}
