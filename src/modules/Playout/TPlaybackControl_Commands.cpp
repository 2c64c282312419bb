// The messages a playback control handles and the text commands of a playlist. Each handler takes
// the control's update itself (not the message framework), so that the files of ADDFILE and
// INSERTFILE are read before the lock that the on-air players share is taken; the update then only
// takes over what was read. The playlist files of LOAD, INSERT and APPEND are read on the control's
// file reader, and the commands after them wait until their lists are taken over.
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/IPlayerControl.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/SwitchedSet.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Files/ImportAnalysisWorkers.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

// The player type of an error-check player, whose changes the playback control ignores.
constexpr int kErrorCheckPlayerType = 2;

// The control's file reader has a read done.
const QString kFileReadMessage = QStringLiteral("PLAYBACKCONTROL_FILEREAD");

// What the file reader reads for.
enum TFileReadKind : int { frkLoad, frkInsert, frkAppend };

struct TFileReadTexts {
  const char* Done;
  const char* Failed;
};

constexpr TFileReadTexts kFileReadTexts[] = {{"Loaded %s", "Error loading %s: %s"},
                                             {"Inserted %s", "Error inserting %s: %s"},
                                             {"Appended %s", "Error appending %s: %s"}};

// The item a file becomes, filled by every import task.
Ref<IPlaylistItem> CreateFileItemOf(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
  return CreatePlaylistItemFromFile(iInstance, iFilename, TFileImportTasks::AllValues());
}

}  // namespace

void TPlaybackControl::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  const QString type = iMessage->GetMessageType();
  // A command acts on what the messages before it brought: it ends their batch, so that the pass
  // they left for its end runs first, and its own brackets run their passes at once. So does the
  // taking over of a list that was read.
  const bool fileRead = type == kFileReadMessage;
  const bool command = type == QLatin1String("EXECUTE") || fileRead;
  {
    // Ends the batch's hold on the pass once the update below has ended, also on an error.
    struct TBatchEnd {
      TPlaybackControl& Control;
      ~TBatchEnd() { Control.BatchMessageHandled(); }
    } batchEnd{*this};
    TUpdateGuard guard(*this);
    if (IsDeleting()) return;
    TPlaylist::DoProcessMessageEx(iMessage, iRemaining, iIsLast || command);
    if (type == kPlayerControlChange) {
      if (iMessage->GetDataCount() > 0 && iMessage->GetData(0).toInt() != kErrorCheckPlayerType) Invalidate();
    } else if (type == kSourceControlEOF) {
      AddChanged(kAllChanged);
    } else if (type == QLatin1String("PLAY_DETACHED")) {
      const Ref<IPlaylistItem> item =
          Supports<IPlaylistItem>(iMessage->GetData(0).value<Ref<IBasePlaylistItem>>());
      PlayItemDetached(item, PlayerDevices(fAutomationPlayer < 1 ? 0 : fAutomationPlayer));
    } else if (type == QLatin1String("CONTENTINFO_CHANGE")) {
      SendMessage(kPlaybackControlContentInfoChange);
    } else if (type == kFixedStartMessage) {
      fFixedStartItem = {};
      Invalidate();
    }
  }
  if (fileRead) {
    TakeFileReads();
    // The commands that waited for the lists, until one of them reads another.
    while (fFileReadsPending == 0 && !fCommandsAfterReads.empty()) {
      const QString text = fCommandsAfterReads.front();
      fCommandsAfterReads.pop_front();
      RunCommandText(text);
    }
    return;
  }
  if (!command) return;
  const QString text = iMessage->GetData(0).toString();
  // "PLAYLIST 1 LOAD x; AUTOMATION 1 PLAY" plays x.
  if (fFileReadsPending > 0)
    fCommandsAfterReads.push_back(text);
  else
    RunCommandText(text);
}

void TPlaybackControl::RunCommandText(const QString& iText) {
  // Takes the update itself, reading files before it.
  ExecuteCommand(iText);
  // The players' commands follow the playlist's: "PLAYLIST 1 ADDFILE x; PLAYER 1-1 START" starts x.
  TReadGuard guard(*this);
  for (int p = 0; p < PlayerCount(); ++p) Player(p).ExecuteCommand(iText);
}

void TPlaybackControl::RequestFileRead(int iKind, const QString& iFilename) {
  if (!fFileReader) {
    const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher();
    const TMessageHandle handle = GetMessageHandle();
    const std::int64_t sender = GetObjectID();
    fFileReader = std::make_unique<TPlaylistFileReader>(
        Instance(), QStringLiteral("PlaylistFileReader %1").arg(fIndex),
        [this](const QString& iFilename) { return ReadPlaylistFile(iFilename); },
        [dispatcher, handle, sender] {
          dispatcher->PostMessage(handle, MakeRef<TBaseMessage>(kFileReadMessage, sender));
        });
  }
  fFileReader->Request(iKind, iFilename);
  ++fFileReadsPending;
}

Ref<IPlaylist> TPlaybackControl::ReadPlaylistFile(const QString& iFilename) {
  return CreatePlaylistFromFile(Instance(), iFilename);
}

void TPlaybackControl::TakeFileReads() {
  while (std::optional<TPlaylistFileReader::TRead> read = fFileReader->TakeDone()) {
    --fFileReadsPending;
    const TFileReadTexts& texts = kFileReadTexts[read->Kind];
    try {
      if (!read->Content) throw Exception(read->Error);
      switch (read->Kind) {
        case frkLoad:
          Assign(read->Content);
          break;
        case frkInsert: {
          TUpdateGuard guard(*this);
          InsertList(std::max(GetNextIndex(), 0), read->Content, true);
          break;
        }
        default:
          Append(read->Content, true);
          break;
      }
      Log(lcInfo, FormatText(Translate(texts.Done), {read->Filename}));
    } catch (const Exception& error) {
      Log(lcError, FormatText(Translate(texts.Failed), {read->Filename, error.Message()}));
    }
  }
}

void TPlaybackControl::ExecuteCommand(const QString& iCommand) {
  const QString number = QString::number(fIndex + 1);
  const QString prefix = QStringLiteral("^PLAYLIST %1 ").arg(number);
  Ref<IStrings> match;
  if (RegExprMatchToStrings(QStringLiteral("AUTOMATION\\s") + number + QStringLiteral("\\s(.+)$"), iCommand, match)) {
    const QString argument = match->GetItem(1);
    if (argument == QLatin1String("ON"))
      SetAutomation(true);
    else if (argument == QLatin1String("OFF"))
      SetAutomation(false);
    else if (argument == QLatin1String("ON/OFF"))
      SetAutomation(!fAutomation);
    else if (argument == QLatin1String("PLAY"))
      AutomationPlay();
    else if (argument == QLatin1String("NEXT"))
      AutomationNext();
    else if (argument == QLatin1String("FORCENEXT"))
      AutomationForceNext();
    else if (argument == QLatin1String("STOP"))
      AutomationStop();
    else if (argument == QLatin1String("BREAK"))
      AutomationBreak();
    return;
  }
  if (RegExprMatchToStrings(prefix + QStringLiteral("NEXT"), iCommand, match)) {
    AssistNext();
    return;
  }
  if (RegExprMatchToStrings(prefix + QStringLiteral("SWAP\\s+(\\d+)\\s+(\\d+)"), iCommand, match)) {
    SwapPlayers(match->GetItem(1).toInt() - 1, match->GetItem(2).toInt() - 1);
    return;
  }
  if (RegExprMatchToStrings(prefix + QStringLiteral("OPTION\\s+(.*)\\s+(ON|OFF|ON/OFF)$"), iCommand, match)) {
    const QString key = match->GetItem(1).toUpper();
    const QString value = match->GetItem(2);
    for (int ordinal = int(plcoAllowAutomation) + 1; ordinal <= int(plcoRepeatMode); ++ordinal) {
      const auto option = static_cast<TPlaybackControlOption>(ordinal);
      if (TEnum<TPlaybackControlOption>::ToKey(option).toUpper() != key) continue;
      SetOptions(SwitchedSet(GetOptions(), option, value));
      break;
    }
    return;
  }
  if (RegExprMatchToStrings(prefix + QStringLiteral("CHECK$"), iCommand, match)) {
    StartErrorCheck();
    return;
  }
  ExecuteFileCommand(iCommand);
}

void TPlaybackControl::StartErrorCheck() {
  if (fErrorCheckRunning.exchange(true)) {
    Log(lcWarning, Translate("An error check is already running"));
    return;
  }
  // The last check has ended: its thread only waits to be joined.
  fErrorCheckThread.reset();
  fErrorCheckProgress = MakeRef<TDummyProgressIndicator>();
  fErrorCheckThread = std::make_unique<TSimpleThread>(
      false, QStringLiteral("PlaybackControl ErrorCheckThread"), [this, progress = fErrorCheckProgress] {
        try {
          const int errors = ErrorCheck(nullptr, progress);
          if (errors > 0)
            Log(lcError, FormatText(Translate("Error check completed, %d errors found"), {errors}));
          else
            Log(lcInfo, Translate("Error check completed, no errors found"));
        } catch (const EAbort&) {
          // The control is going: nobody waits for the result.
        } catch (const Exception& error) {
          Log(lcError, error.Message());
        }
        fErrorCheckRunning = false;
      });
}

void TPlaybackControl::EndErrorCheck() {
  if (fErrorCheckProgress) fErrorCheckProgress->Cancel();
  fErrorCheckThread.reset();
}

void TPlaybackControl::ExecuteFileCommand(const QString& iCommand) {
  const QString prefix = QStringLiteral("^PLAYLIST %1 ").arg(fIndex + 1);
  struct TFileCommand {
    const char* Pattern;
    const char* Done;
    const char* Failed;
    std::function<void(const QString&)> Run;
  };
  const Ref<IInstanceData> instance = Instance();
  const std::pair<const char*, TFileReadKind> reads[] = {
      {"LOAD\\s+(.*)", frkLoad}, {"INSERT\\s+(.*)", frkInsert}, {"APPEND\\s+(.*)", frkAppend}};
  Ref<IStrings> match;
  for (const auto& [pattern, kind] : reads) {
    if (!RegExprMatchToStrings(prefix + QString::fromLatin1(pattern), iCommand, match)) continue;
    RequestFileRead(kind, match->GetItem(1));
    return;
  }
  // A file's analysis fills its item in later.
  const TDeferredImportAnalysisScope deferred(instance.Get());
  const TFileCommand commands[] = {
      {"ADDFILE\\s+(.*)", "Added %s", "Error adding %s: %s",
       [&](const QString& iFile) { Add(CreateFileItemOf(instance, iFile)); }},
      {"INSERTFILE\\s+(.*)", "Inserted %s", "Error inserting %s: %s",
       [&](const QString& iFile) {
         const Ref<IPlaylistItem> item = CreateFileItemOf(instance, iFile);
         TUpdateGuard guard(*this);
         Insert(std::max(GetNextIndex(), 0), item);
       }},
  };
  for (const TFileCommand& command : commands) {
    if (!RegExprMatchToStrings(prefix + QString::fromLatin1(command.Pattern), iCommand, match)) continue;
    const QString file = match->GetItem(1);
    try {
      command.Run(file);
      Log(lcInfo, FormatText(Translate(command.Done), {file}));
    } catch (const Exception& error) {
      Log(lcError, FormatText(Translate(command.Failed), {file, error.Message()}));
    }
    return;
  }
  for (int ordinal = int(pcNone); ordinal <= int(pcClose); ++ordinal) {
    const auto command = static_cast<TPlayerCommand>(ordinal);
    if (!RegExprMatches(QStringLiteral("^ALL PLAYERS ") + GetPlayerCommandName(command) + QStringLiteral("$"),
                        iCommand))
      continue;
    TUpdateGuard guard(*this);
    for (int p = 0; p < PlayerCount(); ++p) Player(p).Control().ExecutePlayerCommand(command);
    return;
  }
}
