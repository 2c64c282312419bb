/*
 * Keeps a table of running sources, one per pair of record and playback device, and lets direct
 * calls and remote commands change it. Commands arrive as messages on the module's queue, have
 * their file name checked, and then use the same public methods as other callers. Changes are made
 * under the update guard and reads under the read guard. An entry owns its source, so dropping the
 * entry is what ends the playback, and where it is dropped decides whether the lock is still held.
 */
#include "modules/MatrixMixer/TMatrixMixerModule.h"

#include "modules/MatrixMixer/MixPointNames.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TThreadMessageQueue.h"

#include <vector>

namespace {

const QString kCommandOwner = QStringLiteral("Matrix mixer");

Ref<IStrings> NewStrings(const Ref<IInstanceData>& iInstance) {
  return iInstance->GetFactory()->CreateStrings();
}

}  // namespace

const TInstanceObjectClass& TMatrixMixerModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMatrixMixerModule, TModule>(
      QStringLiteral("TMatrixMixerModule"), {ClassIDAttribute(QStringLiteral("MatrixMixer")),
                                             ClassDescriptionAttribute(QStringLiteral("Matrix Mixer"))});
  return info;
}

TCommandDeclarations TMatrixMixerModule::Commands() {
  return {
      {QStringLiteral("MATRIXMIXER LOAD <file>"),
       QStringLiteral("Replaces the mix points by those of the file (in the configuration folder, or a path "
                      "inside the root folder)")},
      {QStringLiteral("MATRIXMIXER SAVE <file>"),
       QStringLiteral("Writes the mix points to the file (in the configuration folder, or a path inside the "
                      "root folder)")}};
}

TMatrixMixerModule::TMatrixMixerModule(const Ref<IInstanceData>& iInstance) : TModule(iInstance) {}

TMatrixMixerModule::~TMatrixMixerModule() {
  MarkDeleting();
}

// Initialize and Finalize attach this queue to the remote controller, so command messages are
// handled in DoProcessMessage on its thread and not on the sender's.
std::unique_ptr<TMessageQueue> TMatrixMixerModule::CreateMessageQueue() {
  return std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
}

// An instance without a remote controller still gets a working mixer, only without commands. The
// observable is kept because Finalize has to detach the queue from that same object.
void TMatrixMixerModule::Initialize() {
  TModule::Initialize();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) {
    controller->DeclareCommands(kCommandOwner, Commands());
    fRemoteController = Supports<IObservable>(controller);
    if (fRemoteController) MessageQueue()->BeginObserve(fRemoteController.Get());
  }
}

// Observation ends before the table is emptied, so the controller stops feeding the queue first.
// Swapping with an empty local table makes the mix points vanish for readers at once, while the
// sources stay alive until the guard is gone. An empty table reports no change.
void TMatrixMixerModule::Finalize() {
  if (fRemoteController) MessageQueue()->EndObserve(fRemoteController.Get());
  fRemoteController = {};
  QHash<QString, TMixPointInfo> ended;
  {
    TUpdateGuard guard(*this);
    ended.swap(fMixPoints);
    if (!ended.isEmpty()) AddChanged(fDefaultChangedDetails);
  }
  // The sources end here, after the lock: an input closing must not hold up a reader.
  ended.clear();
  TModule::Finalize();
}

Ref<IStrings> TMatrixMixerModule::GetCommandList() {
  const Ref<IStrings> commands = TModule::GetCommandList();
  commands->Add(QStringLiteral("MATRIXMIXER LOAD %s"));
  commands->Add(QStringLiteral("MATRIXMIXER SAVE %s"));
  return commands;
}

// The caller must already hold the update guard. An existing mix point is left playing untouched.
// The record device is checked first, so with two unknown IDs the error names the input; a missing
// device list gives the same error as an unknown ID.
void TMatrixMixerModule::DoSetMixPoint(const QString& iInput, const QString& iOutput) {
  const QString name = MixPointName(iInput, iOutput);
  if (fMixPoints.contains(name)) return;
  TMixPointInfo info;
  if (const Ref<IRecordDeviceList> inputs = Instance()->GetRecordDevices())
    info.RecordDevice = Supports<IRecordDevice>(inputs->FindByID(iInput));
  if (!info.RecordDevice) throw Exception(FormatText(Translate("Invalid record device: %s"), {iInput}));
  if (const Ref<IPlaybackDeviceList> outputs = Instance()->GetPlaybackDevices())
    info.PlaybackDevice = Supports<IPlaybackDevice>(outputs->FindByID(iOutput));
  if (!info.PlaybackDevice) throw Exception(FormatText(Translate("Invalid playback device: %s"), {iOutput}));
  const Ref<IStreamSourceBuilder> builder = Supports<IStreamSourceBuilder>(info.PlaybackDevice);
  if (!builder) throw Exception(Translate("The record device is not compatible with this output device"));
  info.Source =
      builder->BuildRecordDeviceSource(CreateDummyPlaylistItem(Instance()), info.RecordDevice, 0, 0, 0);
  // Starting comes before inserting: if it throws, the local entry releases the source, the table
  // stays as it was and no change is reported.
  info.Source->Start();
  fMixPoints.insert(name, std::move(info));
  AddChanged(fDefaultChangedDetails);
}

void TMatrixMixerModule::SetMixPoint(const QString& iInput, const QString& iOutput) {
  TUpdateGuard guard(*this);
  DoSetMixPoint(iInput, iOutput);
}

// The removed entry is declared outside the inner block, so it outlives the guard and its source
// is released after the lock. For an unknown name, take returns an entry with empty references,
// and releasing that does nothing.
void TMatrixMixerModule::DeleteMixPoint(const QString& iInput, const QString& iOutput) {
  TMixPointInfo ended;
  {
    TUpdateGuard guard(*this);
    ended = fMixPoints.take(MixPointName(iInput, iOutput));
    AddChanged(fDefaultChangedDetails);
  }
}

// The test and the change share one guard, so two simultaneous toggles cannot both see the same
// state. As in DeleteMixPoint, a removed entry is released only after the guard. Errors from
// setting a mix point reach the caller.
void TMatrixMixerModule::ToggleMixPoint(const QString& iInput, const QString& iOutput) {
  TMixPointInfo ended;
  {
    TUpdateGuard guard(*this);
    const QString name = MixPointName(iInput, iOutput);
    if (fMixPoints.contains(name)) {
      ended = fMixPoints.take(name);
      AddChanged(fDefaultChangedDetails);
    } else {
      DoSetMixPoint(iInput, iOutput);
    }
  }
}

// The answer holds only for the moment of the call; another thread may change the mix point right
// after. To switch it, use ToggleMixPoint, which tests and changes in one step.
bool TMatrixMixerModule::HasMixPoint(const QString& iInput, const QString& iOutput) {
  TReadGuard guard(*this);
  return fMixPoints.contains(MixPointName(iInput, iOutput));
}

// The names are copied under the read guard, so the list is a snapshot that later changes do not
// affect.
Ref<IStrings> TMatrixMixerModule::GetAllMixPoints() {
  const Ref<IStrings> result = NewStrings(Instance());
  TReadGuard guard(*this);
  for (auto it = fMixPoints.cbegin(); it != fMixPoints.cend(); ++it) result->Add(it.key());
  return result;
}

// One guard spans the whole replacement, so readers see the old set or the finished new one. A
// null or empty list just removes everything. For the lines "A > B", "A > B" and "note", the first
// is set, the second finds its key already present, and the third does not split and is skipped.
void TMatrixMixerModule::SetAllMixPoints(const Ref<IStrings>& iMixPoints) {
  QHash<QString, TMixPointInfo> ended;
  {
    TUpdateGuard guard(*this);
    ended.swap(fMixPoints);
    AddChanged(fDefaultChangedDetails);
    // The old sources end first, so an input that plays again is opened afresh.
    ended.clear();
    const int count = iMixPoints ? iMixPoints->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
      QString input, output;
      if (!SplitMixPointName(iMixPoints->GetItem(i), input, output)) continue;
      try {
        DoSetMixPoint(input, output);
      } catch (const std::exception&) {
        // A device that is gone or does not fit skips its line; the others are set.
      }
    }
  }
}

void TMatrixMixerModule::LogError(const QString& iMessage) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(lcError, iMessage, false);
}

// Load and save both pass through here, so the folder check cannot differ between them. With root
// "/data" and configuration folder "/data/config", and no symbolic links, "../mix.txt" becomes
// "/data/mix.txt" and is accepted, while "../../mix.txt" becomes "/mix.txt" and is refused.
QString TMatrixMixerModule::CommandFile(const QString& iName) {
  const QString file = MixPointFileInRoot(Instance()->GetRootFolder(), Instance()->GetConfigFolder(), iName);
  if (file.isEmpty())
    LogError(FormatText(
        Translate("Matrix mixer: refused the file \"%s\": only files inside the root folder are allowed"),
        {iName}));
  return file;
}

// The file is read completely before the table is touched, so a read error leaves the current mix
// points playing.
void TMatrixMixerModule::LoadMixPointFile(const QString& iName) {
  const QString file = CommandFile(iName);
  if (file.isEmpty()) return;
  const Ref<IStrings> lines = NewStrings(Instance());
  lines->LoadFromFile(file);
  SetAllMixPoints(lines);
}

// The snapshot is complete before writing starts, so the lock is not held during file access.
void TMatrixMixerModule::SaveMixPointFile(const QString& iName) {
  const QString file = CommandFile(iName);
  if (file.isEmpty()) return;
  GetAllMixPoints()->SaveToFile(file);
}

void TMatrixMixerModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TModule::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE")) return;
  const QString command = iMessage->GetData(0).toString();
  TTrevalonRegExpr match;
  try {
    // The blanks after the verb are not part of the name: "MATRIXMIXER LOAD  mix.txt" yields
    // "mix.txt". With blanks but no name the match is empty and CommandFile refuses it; without
    // any blank neither pattern matches and the command is ignored.
    if (match.Matches(QStringLiteral("^MATRIXMIXER LOAD\\s+(.*)$"), command))
      LoadMixPointFile(match.Match(1));
    else if (match.Matches(QStringLiteral("^MATRIXMIXER SAVE\\s+(.*)$"), command))
      SaveMixPointFile(match.Match(1));
  } catch (const std::exception& e) {
    // File errors end here as a log entry, since a command has no caller waiting for an exception.
    LogError(FormatText(Translate("Matrix mixer: %s"), {QString::fromUtf8(e.what())}));
  }
}
