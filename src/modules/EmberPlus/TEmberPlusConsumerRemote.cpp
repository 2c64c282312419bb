/*
 * Runs the protocol consumer on a TCP remote and turns its parameter changes into messages and
 * commands. Activation creates the consumer, connecting empties its tree and starts the walk, and
 * received blocks then fill it. Changes found in a block are queued under the consumer lock and
 * handled after its release, so commands can call back into the remote. Deactivation destroys the
 * consumer, and from then on data is ignored and writes raise an error.
 */
#include "modules/EmberPlus/TEmberPlusConsumerRemote.h"

#include "modules/EmberPlus/EmberPlusMessages.h"
#include "modules/EmberPlus/TEmberPlusCommand.h"
#include "modules/EmberPlus/TEmberPlusConsumer.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

#include <exception>

namespace {

const QString kCommandPrefix = QStringLiteral("Command");

}  // namespace

const TInstanceObjectClass& TEmberPlusConsumerRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEmberPlusConsumerRemote, TBaseTCPRemote>(
      QStringLiteral("TEmberPlusConsumerRemote"),
      {ClassIDAttribute(QStringLiteral("EmberPlusConsumer")),
       ClassDescriptionAttribute(QStringLiteral("Ember+ Consumer")),
       PersistentFieldsAttribute({PersistentOnOff(&TEmberPlusConsumerRemote::fAnsiParameterStrings,
                                                  QStringLiteral("AnsiParameterStrings"), false)})});
  return info;
}

TEmberPlusConsumerRemote::TEmberPlusConsumerRemote(const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemote(iInstance, 9000), fCommands(MakeRef<TEmberPlusCommandList>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  fCommands->SetActive(true);
}

TEmberPlusConsumerRemote::~TEmberPlusConsumerRemote() {
  // Done here rather than left to the base destructor, by which time this class's overrides and
  // fields are gone.
  ShutDown();
}

void TEmberPlusConsumerRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseTCPRemote::SaveToConfigValues(oValues);
  // The commands are no persistent field of the class, so saving and loading handle them by hand
  // under the same prefix.
  oValues->WriteSubSection(kCommandPrefix, fCommands->GetConfig());
}

void TEmberPlusConsumerRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseTCPRemote::LoadFromConfigValues(iValues);
  fCommands->SetConfig(iValues->ReadSubSection(kCommandPrefix));
}

// The consumer and its handlers are ready before the base class activates, so that the first
// connect and the first data find them.
void TEmberPlusConsumerRemote::DoActivate() {
  {
    std::lock_guard lock(fConsumerMutex);
    fConsumer = std::make_unique<TEmberPlusConsumer>();
    // Read only at activation, so a change of the setting takes effect at the next one.
    if (fAnsiParameterStrings) fConsumer->SetDecodeOptions(DecodeOption(doAnsiStrings));
    fConsumer->OnSendBytes = [this](const QByteArray& iBytes) { SendString(iBytes); };
    fConsumer->OnTreeChanged = [this] { SendMessage(kEmberPlusTreeChanged); };
    // Collected under the consumer lock, handled once the block was read and the lock released.
    fConsumer->OnParameterChanged = [this](TGlowTreeParameter* iParameter) {
      // Stores copies, not the pointer: a later Clear of the tree would destroy the parameter
      // before the change is handled.
      fPendingChanges.emplace_back(iParameter->IDPath(), iParameter->Value());
    };
  }
  fRunning.store(true, std::memory_order_release);
  TBaseTCPRemote::DoActivate();
}

void TEmberPlusConsumerRemote::DoDeactivate() {
  // Cleared first, so a block still being handled on the receive thread starts no further
  // commands.
  fRunning.store(false, std::memory_order_release);
  {
    std::lock_guard lock(fConsumerMutex);
    // The lock makes this wait for a block being read; later callers find null and test for it.
    fConsumer.reset();
  }
  TBaseTCPRemote::DoDeactivate();
}

void TEmberPlusConsumerRemote::AfterConnect() {
  TBaseTCPRemote::AfterConnect();
  std::lock_guard lock(fConsumerMutex);
  if (!fConsumer) return;
  // A new connection reports every parameter anew, so that commands see the provider's state.
  fConsumer->Tree().Clear();
  // Has to follow Clear: NodeReceived asks only for the contents of new nodes, so with the old
  // tree in place the walk would end at the first known ones.
  fConsumer->Tree().Enumerate();
}

void TEmberPlusConsumerRemote::DataReceived(const QByteArray& iData) {
  std::vector<std::pair<QString, QString>> changes;
  std::exception_ptr error;
  {
    std::lock_guard lock(fConsumerMutex);
    if (fConsumer) {
      try {
        fConsumer->DataReceived(iData);
      } catch (...) {
        // The error is held back so that changes read before it still reach the commands; it is
        // rethrown at the end.
        error = std::current_exception();
      }
    }
    changes.swap(fPendingChanges);
  }
  // Outside the lock: a command may pause, and the settings form reads the tree meanwhile.
  for (const auto& [path, value] : changes) ParameterChanged(path, value);
  if (error) std::rethrow_exception(error);
}

void TEmberPlusConsumerRemote::ParameterChanged(const QString& iIDPath, const QString& iValue) {
  SendMessageWithData(kEmberPlusParameterChanged, {iIDPath, iValue});
  // Tested for each change: if the first of three deactivates the remote, the other two are still
  // announced but run nothing.
  if (!fRunning.load(std::memory_order_acquire)) return;
  // Every matching command runs, in list order.
  for (int i = 0; i < fCommands->GetCount(); ++i)
    if (const Ref<IEmberPlusCommand> command = fCommands->GetCommand(i)) command->ExecuteIfMatches(iIDPath, iValue);
}

void TEmberPlusConsumerRemote::SetParameterValue(const QString& iIDPath, const QString& iValue) {
  // Held through the sending too, so the consumer cannot be destroyed halfway.
  std::lock_guard lock(fConsumerMutex);
  if (!fConsumer) throw Exception(Translate("Not connected"));
  fConsumer->SetParameterValue(iIDPath, iValue);
}
