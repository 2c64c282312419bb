/*
 * Links a log view and a command box to the instance's remote controller through the window's
 * message queue. The constructor registers the queue's handle as an observer, and the EXECUTE
 * messages that then arrive become time-stamped log lines. Execute only passes the typed text to
 * the controller and writes nothing to the log itself, so a line appears only when such a message
 * comes in. The destructor takes the handle off again and needs the instance for that.
 */
#include "modules/CoreGUI/TRemoteControlConsoleForm.h"

#include "GUI/FormAttributes.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

const TFormClass& TRemoteControlConsoleForm::FormClassInfo() {
  static const auto info = Declare<TRemoteControlConsoleForm, TBaseHelperWindowForm>(
      QStringLiteral("TRemoteControlConsoleForm"),
      {ClassIDAttribute(QStringLiteral("RemoteControlConsole")),
       ClassDescriptionAttribute(QStringLiteral("Remote Control Console"))});
  return info;
}

TRemoteControlConsoleForm::TRemoteControlConsoleForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseHelperWindowForm(FormClassInfo(), iOwner, iInstance) {
  setObjectName(QStringLiteral("RemoteControlConsoleForm"));
  setWindowTitle(Translate("Remote Control Console"));
  resize(520, 360);
  memLog = new QPlainTextEdit(this);
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setReadOnly(true);
  memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The oldest lines go as new ones come.
  memLog->setMaximumBlockCount(kMaxLines);
  cbCommand = new QComboBox(this);
  cbCommand->setObjectName(QStringLiteral("cbCommand"));
  cbCommand->setEditable(true);
  // Pressing Enter would otherwise add the typed text to the list, which is filled from the
  // instance's commands alone.
  cbCommand->setInsertPolicy(QComboBox::NoInsert);
  cbCommand->setMaxVisibleItems(24);
  btnExecute = new QPushButton(Translate("Execute"), this);
  btnExecute->setObjectName(QStringLiteral("btnExecute"));
  // Enter in the command box presses it.
  btnExecute->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(cbCommand, 1);
  bottom->addWidget(btnExecute);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memLog, 1);
  layout->addLayout(bottom);
  connect(btnExecute, &QPushButton::clicked, this, [this] { Execute(); });

  if (const Ref<IStrings> commands = iInstance->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) cbCommand->addItem(commands->GetItem(i));
  // Adding the first item to an empty box makes it the current one. Without this line the box
  // would open with the first command filled in, ready for Enter to send.
  cbCommand->setCurrentText(QString());
  // Registered last, when the log that the messages are written to already exists.
  if (const Ref<IRemoteController> controller = iInstance->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
}

TRemoteControlConsoleForm::~TRemoteControlConsoleForm() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
}

void TRemoteControlConsoleForm::Execute() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->ExecuteCommand(cbCommand->currentText());
}

void TRemoteControlConsoleForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseHelperWindowForm::DoProcessMessage(iMessage);
  // The base class has already seen the message, whatever its type. The count is tested because
  // the command is read from data item 0 below.
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() < 1) return;
  // The time is the moment this window handles the message, not the moment the command was given.
  memLog->appendPlainText(FormatDateTimeEx(QStringLiteral("tt.zzz"), Clock().Now()) + QStringLiteral(": ") +
                          iMessage->GetData(0).toString());
  // Goes to the newest line even when the user has scrolled up; appending alone follows only a
  // view that is already at its end.
  memLog->verticalScrollBar()->setValue(memLog->verticalScrollBar()->maximum());
}
