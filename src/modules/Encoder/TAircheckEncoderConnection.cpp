/*
 * Records the programme into a series of files through one split encoder at a time. StartFile
 * fills a TSplitFiles, names the first file and hands the encoder two callbacks: one names each
 * next file, the other turns the encoder's notifications into messages. Those messages come back
 * through DoProcessMessage, where the connection logs a new file, starts a fresh recording or goes
 * to ecsError. The recording number in each message ties it to the encoder that sent it, and the
 * TSplitFiles is shared with the callbacks, so it outlives the connection's own pointer to it.
 */
#include "modules/Encoder/TAircheckEncoderConnection.h"

#include "modules/Audio/TBassFileEncoder.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

// Both messages carry the recording number first. An end adds the tick and the encoder's text, a
// next file adds the path and then the tick; DoProcessMessage reads them by these positions.
const QString kEncoderEnded = QStringLiteral("AIRCHECK_ENCODER_ENDED");
const QString kNextFileOpened = QStringLiteral("AIRCHECK_NEXT_FILE");
// An encoder that ends sooner than this after its start has died: no new file follows.
constexpr std::int64_t kShortestFileMilliseconds = 999;

// The path of the file that starts at iStart, its folder created; raises when it cannot be.
QString FilePath(const QString& iDirectory, const QString& iFormat, const Ref<IInstanceData>& iInstance,
                 TDateTime iStart) {
  // The file's start goes in as the template's value, so a name made a little late still shows the
  // time at which its audio begins.
  TTemplateInputs inputs;
  inputs.Value = iStart;
  const QString path = QDir(iDirectory).filePath(ExpandTextTemplate(iFormat, iInstance, nullptr, inputs));
  // The folder is taken from the finished path, not from iDirectory, because the template may
  // itself contain subfolders. mkpath also succeeds when the folder is already there.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    throw Exception(FormatText(QStringLiteral("Cannot create folder %s"), {QFileInfo(path).absolutePath()}));
  return path;
}

}  // namespace

// What the encoder's writer thread needs to name the next files. It never takes the connection's
// lock: stopping the encoder under that lock waits for the writer. The template's codes read the
// time given and at most the instance's runtime data, under the instance's own lock.
struct TAircheckEncoderConnection::TSplitFiles {
  Ref<IInstanceData> Instance;
  QString Directory;
  QString Format;
  QString Extension;
  // Atomic because SetSplitDuration writes it while the writer thread may be reading it. The four
  // fields above are filled before the encoder starts and stay as they are.
  std::atomic<int> SplitMinutes{0};
  // [writer thread, and the connection for the first file] The start of the running file in
  // milliseconds, and its length in minutes (0 before the first file, which starts at StartMSecs).
  std::int64_t StartMSecs = 0;
  int FileMinutes = 0;
  QString LastPath;

  // Adds the length of the file just finished before reading the new one. With a split of 60 from
  // 10:00, the first call adds 0 and names 10:00 with a limit of 3600 seconds, the second names
  // 11:00. If the split became 30 in between, the second file still starts at 11:00 and the third
  // at 11:30.
  TBassFileEncoder::TNextFile Next() {
    StartMSecs += std::int64_t(FileMinutes) * 60'000;
    FileMinutes = SplitMinutes.load();
    LastPath = FilePath(Directory, Format, Instance, MSecsToDateTime(StartMSecs));
    // Only a name without a suffix gets the format's extension; one that the template gave a
    // suffix keeps it.
    if (QFileInfo(LastPath).suffix().isEmpty()) LastPath += u'.' + Extension;
    return {LastPath, double(FileMinutes) * 60.0};
  }
};

const TInstanceObjectClass& TAircheckEncoderConnection::ClassInfo() {
  using T = TAircheckEncoderConnection;
  // The file format settings are not among these fields; SaveToConfigValues and
  // LoadFromConfigValues carry them separately.
  static const auto info = TInstanceObjectClass::Declare<T, TBaseEncoderConnection>(
      QStringLiteral("TAircheckEncoderConnection"),
      {ClassIDAttribute(QStringLiteral("Aircheck")), ClassDescriptionAttribute(QStringLiteral("Record to file")),
       PersistentFieldsAttribute({PersistentString(&T::fDirectory, QStringLiteral("Directory")),
                                  PersistentString(&T::fFilenameFormat, QStringLiteral("FilenameFormat")),
                                  PersistentInteger(&T::fSplitDuration, QStringLiteral("SplitDuration"), 0)})});
  return info;
}

TAircheckEncoderConnection::TAircheckEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnection(iInstance) {
  // Directory and FilenameFormat have no default in ClassInfo, so they get theirs below; the
  // folder depends on the instance's root.
  ApplyFieldDefaults(ClassInfo());
  fDirectory = QDir(iInstance->GetRootFolder()).filePath(QStringLiteral("Aircheck"));
  fFilenameFormat = QStringLiteral("Aircheck-%Y-%M-%D-%h-%m-%s");
  fEncoderSettings = MakeRef<TBassFileEncoderSettings>(iInstance);
  fEncoderSettings->SetSharedLock(Mutex());
  fEncoder = MakeRef<TBassFileEncoder>(iInstance);
}

TAircheckEncoderConnection::~TAircheckEncoderConnection() {
  if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fEncoderSettings.Get());
  // Has to run here, while this class's overrides and members still exist: a virtual call from the
  // base's destructor would no longer reach StopConnection.
  StopBeforeDestruction();
}

void TAircheckEncoderConnection::SetMutex(const Ref<IMutex>& iMutex) {
  TBaseEncoderConnection::SetMutex(iMutex);
  if (fEncoderSettings) fEncoderSettings->SetSharedLock(iMutex);
}

std::unique_ptr<TMessageQueue> TAircheckEncoderConnection::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fEncoderSettings.Get());
  return queue;
}

Ref<IFileEncoderSettings> TAircheckEncoderConnection::GetEncoderSettings() {
  return Ref<IFileEncoderSettings>(fEncoderSettings);
}

// The format settings are written into the same set of values as the connection's own fields, and
// loading hands them that set again.
void TAircheckEncoderConnection::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseEncoderConnection::SaveToConfigValues(oValues);
  oValues->WriteValues(QString(), fEncoderSettings->GetEmbeddedConfig());
}

void TAircheckEncoderConnection::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseEncoderConnection::LoadFromConfigValues(iValues);
  fEncoderSettings->SetConfig(iValues);
}

void TAircheckEncoderConnection::StartConnection() {
  StartFile();
}

// Also copes with no encoder running. fRecording stays as it is: a late end message is dropped
// because fEncoderStream is empty, and a late next-file message only sets a start time that the
// next StartFile overwrites.
void TAircheckEncoderConnection::StopConnection() {
  if (fEncoderStream) fEncoderStream->Stop();
  fEncoderStream.reset();
  fSplitFiles.reset();
  SetState(ecsDisconnected);
}

void TAircheckEncoderConnection::SetSplitDuration(int iValue) {
  TUpdateGuard guard(*this);
  // Has a change flag of its own instead of cdECConnectionDetails, because a change of the details
  // restarts a running recording.
  SetField(fSplitDuration, kSplitChanged, iValue);
  if (fSplitFiles) fSplitFiles->SplitMinutes.store(iValue);
}

void TAircheckEncoderConnection::WaitForEncoder() {
  // The read lock is held during the wait. The writer can still go on into a next file meanwhile,
  // since naming it does not need this lock.
  TReadGuard guard(*this);
  if (fEncoderStream) fEncoderStream->WaitForRoom(0);
}

// Serves both the start of the connection and the restart after an encoder has ended. It sets the
// resulting state itself: an exception from naming, folder creation or encoder setup is logged and
// ends in ecsError.
void TAircheckEncoderConnection::StartFile() {
  try {
    // A new object for each recording, so that the callbacks of an earlier encoder cannot move the
    // names or times of this one.
    auto files = std::make_shared<TSplitFiles>();
    files->Instance = Instance();
    files->Directory = fDirectory;
    files->Format = fFilenameFormat;
    files->Extension = fEncoderSettings->GetExtension();
    files->SplitMinutes.store(fSplitDuration);
    files->StartMSecs = DateTimeToMSecs(Clock().Now());
    // Called before the encoder exists, so no writer thread shares the plain fields yet.
    // FileMinutes is still 0, which leaves the start time unmoved.
    const TBassFileEncoder::TNextFile first = files->Next();
    QString path = first.Filename;
    const int recording = ++fRecording;
    // The callbacks get copies of the ID, the queue handle and the dispatcher instead of the
    // connection itself, so they need neither its fields nor its lock.
    const std::int64_t sender = GetObjectID();
    const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher();
    const TMessageHandle queue = GetMessageHandle();
    const auto post = [dispatcher, queue, sender](const QString& iType, const QVariantList& iData) {
      dispatcher->PostMessage(queue, MakeRef<TBaseMessage>(iType, iData, sender));
    };
    fEncoderStream = fEncoder->SetupSplitEncoder(
        Ref<IFileEncoderSettings>(fEncoderSettings), DownmixChannel(), path, first.Limit, false,
        [files](int) { return files->Next(); },
        [post, files, recording](int iStatus, const QString& iMessage) {
          // The tick is taken when the event happens, not when the queue handles the message, so a
          // busy queue does not make a short run look long.
          if (iStatus == kEncodeNotifyEnded) post(kEncoderEnded, {recording, qlonglong(Clock().Ticks()), iMessage});
          if (iStatus == kEncodeNotifyNextFile)
            post(kNextFileOpened, {recording, files->LastPath, qlonglong(Clock().Ticks())});
        });
    fSplitFiles = files;
    // Run lengths are measured in ticks, while the file names come from the date and time read
    // above.
    fEncodeStartTime = Clock().Ticks();
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcInfo, FormatText(QStringLiteral("Encoding into %s"), {path}), false);
    SetState(ecsConnected);
  } catch (const std::exception& e) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, QString::fromUtf8(e.what()), false);
    SetState(ecsError);
  }
}

void TAircheckEncoderConnection::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseEncoderConnection::DoProcessMessage(iMessage);
  // A change of the format settings is known by its sender, the encoder's two notifications by
  // their type.
  if (iMessage->GetSender() == fEncoderSettings->GetObjectID())
    AddChanged(cdECConnectionDetails);
  else if (iMessage->GetMessageType() == kEncoderEnded)
    EncoderWasNotified(iMessage->GetData(0).toInt(), iMessage->GetData(1).toLongLong(),
                       iMessage->GetData(2).toString());
  else if (iMessage->GetMessageType() == kNextFileOpened)
    NextFileWasOpened(iMessage->GetData(0).toInt(), iMessage->GetData(1).toString(),
                      iMessage->GetData(2).toLongLong());
}

void TAircheckEncoderConnection::NextFileWasOpened(int iRecording, const QString& iPath, std::int64_t iTicks) {
  // Logged also when the recording has stopped since: the file was written.
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcInfo, FormatText(QStringLiteral("Encoding into %s"), {iPath}), false);
  TUpdateGuard guard(*this);
  // Moves the start to that of the current file. An encoder that fails 400 ms after a split
  // therefore counts as having run 400 ms, even if the recording has lasted for hours.
  if (iRecording == fRecording) fEncodeStartTime = iTicks;
}

void TAircheckEncoderConnection::EncoderWasNotified(int iRecording, std::int64_t iTicks,
                                                    const QString& iProgramMessage) {
  TUpdateGuard guard(*this);
  // Drops the end of an encoder that StopConnection has already stopped or that a newer recording
  // has replaced.
  if (!fEncoderStream || iRecording != fRecording) return;
  fEncoderStream->Stop();
  fEncoderStream.reset();
  fSplitFiles.reset();
  // A start at tick 10000 and an end at 10999 gives 999, which is not above the limit, so the
  // connection gives up; an end at 11000 starts a new file. Without the limit, an encoder that
  // dies at once would be restarted over and over.
  if (iTicks - fEncodeStartTime > kShortestFileMilliseconds) {
    StartFile();
    return;
  }
  // Staying "connected" here would record nothing while saying it records.
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcError, QStringLiteral("Aircheck: ") + EncoderDiedText(iProgramMessage), false);
  SetState(ecsError);
}
