/*
 * Shows one DHD console and keeps its logic buttons in step with the device. The constructor
 * builds the tabs, starts observing the remote and then creates the fader strips and logic buttons
 * from the remote's data. Mouse events on a logic button pass through the event filter and become
 * SetLogic calls, while states travel the other way as DHD_LOGIC messages that update the stored
 * flags and the lamp colour. A button's index ties everything together: it is the position in
 * fLogicButtons, the place in the grid, the key of the stored settings and the value of the
 * widget's "LogicButton" property.
 */
#include "modules/DHD/GUI/TDHDConsoleForm.h"

#include "modules/DHD/DHDMonitorText.h"
#include "modules/DHD/GUI/DHDConfigPages.h"
#include "modules/DHD/GUI/TDHDConsoleButtonConfigForm.h"
#include "modules/DHD/GUI/TDHDConsoleFaderForm.h"
#include "modules/DHD/IDHDRemote.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

const TFormClass& TDHDConsoleForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TDHDConsoleForm, TBaseInstanceForm>(QStringLiteral("TDHDConsoleForm"), {});
  return info;
}

TDHDConsoleForm::TDHDConsoleForm(QWidget* iOwner, const Ref<IDHDRemote>& iRemote,
                                 const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fRemote(iRemote) {
  setObjectName(QStringLiteral("DHDConsoleForm"));
  // Plain widget flags let the form sit inside its owner as a page instead of opening as a window
  // of its own.
  setWindowFlags(Qt::Widget);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsConsole = new QWidget(pcMain);
  tsConsole->setObjectName(QStringLiteral("tsConsole"));
  sbFaders = new QScrollArea(tsConsole);
  sbFaders->setObjectName(QStringLiteral("sbFaders"));
  sbFaders->setWidgetResizable(true);
  sbFaders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* strips = new QWidget(sbFaders);
  (new QHBoxLayout(strips))->setSpacing(1);
  sbFaders->setWidget(strips);
  (new QVBoxLayout(tsConsole))->addWidget(sbFaders);
  pcMain->addTab(tsConsole, Translate("Console"));
  tsLogic = new QWidget(pcMain);
  tsLogic->setObjectName(QStringLiteral("tsLogic"));
  gpLogic = new QGridLayout(tsLogic);
  pcMain->addTab(tsLogic, Translate("Logic"));
  tsMonitpr = new QWidget(pcMain);
  tsMonitpr->setObjectName(QStringLiteral("tsMonitpr"));
  memMonitor = new TDHDMonitorMemo(tsMonitpr);
  memMonitor->setObjectName(QStringLiteral("memMonitor"));
  (new QVBoxLayout(tsMonitpr))->addWidget(memMonitor);
  pcMain->addTab(tsMonitpr, Translate("Monitor"));
  mnuButton = new QMenu(this);
  mnuButton->setObjectName(QStringLiteral("mnuButton"));
  miButtonEdit = mnuButton->addAction(Translate("Edit..."), this, ShowingErrors([this] { miButtonEditClick(); }));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);

  // Observing begins before CreateLogicButtons sends its state requests, so the form is already
  // registered when the answers come.
  if (const Ref<IObservable> remote = Supports<IObservable>(fRemote)) MessageQueue().BeginObserve(remote.Get());
  // Sized once, to 5 * 4 = 20 entries, before CreateLogicButtons, which takes its button count
  // from this vector.
  fLogicButtons.resize(kLogicColumns * kLogicRows);
  // Must be fetched before CreateLogicButtons reads the settings from it. It may be null, so both
  // reading and writing test it first.
  fConfig = fRemote->GetConsoleConfig();
  CreateFaders();
  CreateLogicButtons();
}

void TDHDConsoleForm::CreateFaders() {
  QWidget* strips = sbFaders->widget();
  // The cast holds because the constructor gives this widget a QHBoxLayout; change both together.
  auto* layout = static_cast<QHBoxLayout*>(strips->layout());
  // Without a loaded project there are none.
  const int count = fRemote->GetFaderCount();
  for (int fader = 0; fader < count; ++fader) {
    auto* strip = new TDHDConsoleFaderForm(strips, fader, fRemote, Instance());
    layout->addWidget(strip);
    strip->show();
  }
  // The stretch takes the spare width, so a few strips stay side by side at the start instead of
  // spreading out.
  layout->addStretch(1);
}

void TDHDConsoleForm::CreateLogicButtons() {
  for (int i = 0; i < int(fLogicButtons.size()); ++i) {
    TLogicButtonInfo& info = fLogicButtons[std::size_t(i)];
    // Without console values the button keeps the defaults of TLogicButtonConfig.
    if (fConfig) info.Config = ReadLogicButtonConfig(*fConfig, i);
    RequestButtonStates(info.Config);
    info.LogicState = false;
    info.LampState = false;
    info.Button = new QPushButton(info.Config.Caption, tsLogic);
    info.Button->setObjectName(QStringLiteral("btnLogic%1").arg(i));
    info.Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Marks the widget as a logic button and carries its index; eventFilter recognises the buttons
    // by this property alone.
    info.Button->setProperty("LogicButton", i);
    info.Button->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu does not know its button. The mouse press that leads to it has already passed
    // through ButtonMouseDown, which left the index in fLastButton for "Edit...".
    connect(info.Button, &QWidget::customContextMenuRequested, this,
            [this, i](const QPoint& iPos) { mnuButton->popup(fLogicButtons[std::size_t(i)].Button->mapToGlobal(iPos)); });
    info.Button->installEventFilter(this);
    // Fills the grid row by row: with five columns, button 7 lands in row 7 / 5 = 1, column 7 % 5
    // = 2.
    gpLogic->addWidget(info.Button, i / kLogicColumns, i % kLogicColumns);
  }
  for (int column = 0; column < kLogicColumns; ++column) gpLogic->setColumnStretch(column, 1);
  for (int row = 0; row < kLogicRows; ++row) gpLogic->setRowStretch(row, 1);
}

void TDHDConsoleForm::RequestButtonStates(const TLogicButtonConfig& iConfig) {
  if (fRemote->GetConsoleType() == ctRM3200D) return;
  // An address of 0 means that nothing is assigned, so no request goes out for it.
  if (iConfig.Logic > 0) fRemote->RequestLogic(std::uint16_t(iConfig.Logic));
  if (iConfig.LampSource > 0) fRemote->RequestLogic(std::uint16_t(iConfig.LampSource));
}

void TDHDConsoleForm::PaintButton(const TLogicButtonInfo& iInfo) {
  iInfo.Button->setStyleSheet(LampStyleSheet(iInfo.LampState, iInfo.Config.Color));
}

bool TDHDConsoleForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  const bool press = iEvent->type() == QEvent::MouseButtonPress;
  if (press || iEvent->type() == QEvent::MouseButtonRelease) {
    const QVariant button = iWatched->property("LogicButton");
    // The cast is valid only inside this block, where the type is known to be a mouse press or
    // release.
    const Qt::MouseButton mouseButton = static_cast<QMouseEvent*>(iEvent)->button();
    if (button.isValid())
      ShowingErrors([&] {
        if (press)
          ButtonMouseDown(button.toInt(), mouseButton);
        else
          ButtonMouseUp(button.toInt(), mouseButton);
      })();
  }
  // The event is passed on after handling, so the push button still gets its normal press and
  // release.
  return TBaseInstanceForm::eventFilter(iWatched, iEvent);
}

void TDHDConsoleForm::ButtonMouseDown(int iButton, Qt::MouseButton iMouseButton) {
  // Stored before the left-button test, because a right click must also select the button that the
  // menu edits.
  fLastButton = iButton;
  const TLogicButtonInfo& info = fLogicButtons[std::size_t(iButton)];
  if (iMouseButton != Qt::LeftButton || info.Config.Logic == 0) return;
  const auto logic = std::uint16_t(info.Config.Logic);
  switch (info.Config.Mode) {
    case bmToggle:
      // Sends the opposite of the last reported state. LogicState is not changed here; it follows
      // when the console reports the logic through LogicChanged.
      fRemote->SetLogic(logic, !info.LogicState);
      break;
    case bmTally:
      fRemote->SetLogic(logic, true);
      break;
    case bmInverseTally:
      fRemote->SetLogic(logic, false);
      break;
  }
}

// Ends what ButtonMouseDown began: a tally goes back to false and an inverse tally back to true. A
// toggle does nothing on release, or it would switch twice per click.
void TDHDConsoleForm::ButtonMouseUp(int iButton, Qt::MouseButton iMouseButton) {
  const TLogicButtonInfo& info = fLogicButtons[std::size_t(iButton)];
  if (iMouseButton != Qt::LeftButton || info.Config.Logic == 0) return;
  const auto logic = std::uint16_t(info.Config.Logic);
  if (info.Config.Mode == bmTally)
    fRemote->SetLogic(logic, false);
  else if (info.Config.Mode == bmInverseTally)
    fRemote->SetLogic(logic, true);
}

void TDHDConsoleForm::miButtonEditClick() {
  TLogicButtonInfo& info = fLogicButtons[std::size_t(fLastButton)];
  TDHDConsoleButtonConfigForm dialog(this);
  dialog.SetConfig(info.Config);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.GetConfig(info.Config);
  info.Button->setText(info.Config.Caption);
  // Repaints at once for a new colour, still with the lamp state known so far; a new lamp source
  // shows when its state is reported.
  PaintButton(info);
  if (fConfig) WriteLogicButtonConfig(*fConfig, fLastButton, info.Config);
  RequestButtonStates(info.Config);
  // The order matters: the settings go into fConfig first, then to the remote, and the remote list
  // is written last so that the saved copy contains the edit.
  fRemote->SetConsoleConfig(fConfig);
  if (const Ref<IConfiguration> config = Instance()->GetConfig())
    config->WriteMultiSectionValues(QStringLiteral("remote"), QStringLiteral("Remote"),
                                    Instance()->GetRemoteController()->GetConfig());
}

void TDHDConsoleForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("DHD_SEND"))
    memMonitor->AddLine(DHDSendText(iMessage->GetData(0).toUInt(), iMessage->GetData(1).toByteArray()));
  else if (type == QLatin1String("DHD_RECEIVE"))
    memMonitor->AddLine(DHDReceiveText(iMessage->GetData(0).toUInt(), iMessage->GetData(1).toByteArray()));
  else if (type == QLatin1String("DHD_LOGIC"))
    LogicChanged(iMessage->GetData(0).toInt(), iMessage->GetData(1).toBool());
}

// Goes through all buttons because several may share an address, and one button may use the same
// address as logic and lamp source. With Logic 12 and LampSource 40, a report for 40 changes the
// lamp only. A change of LogicState needs no repaint, since the style depends on the lamp state
// and colour.
void TDHDConsoleForm::LogicChanged(int iAddress, bool iState) {
  for (TLogicButtonInfo& info : fLogicButtons) {
    if (info.Config.Logic == iAddress) info.LogicState = iState;
    if (info.Config.LampSource == iAddress) {
      info.LampState = iState;
      PaintButton(info);
    }
  }
}
