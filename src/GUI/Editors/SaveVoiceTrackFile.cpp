/*
 * Turns a voice recording held in memory into a file on disk. The checks and the encoding come
 * first and the item is changed last, so a failure on the way leaves it playing from memory.
 */
#include "GUI/Editors/SaveVoiceTrackFile.h"

#include "GUI/TProgressForm.h"

#include "Playlist/IFileEncoder.h"
#include "Playlist/IFilePlaylistItem.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>

void SaveVoiceTrackFile(const Ref<IInstanceData>& iInstance, const Ref<IFilePlaylistItem>& iItem,
                        const Ref<IProgressIndicator>& iProgress) {
  const Ref<IVTModule> module = GetModule<IVTModule>(iInstance, true);
  const Ref<IFileEncoder> encoder = Supports<IFileEncoder>(iInstance->GetFactory()->CreateObject(IFileEncoder::IID, 0));
  if (!encoder) throw Exception(Translate("No file encoder available"));
  const QString filename = iItem->GetFilename();
  // The prefix test also makes the mid(4) below right, which cuts off exactly these four
  // characters.
  if (!filename.startsWith(QLatin1String("ram:")))
    throw Exception(FormatText(Translate("Unexpected filename: %s"), {filename}));
  const QString folder =
      ToNativePath(RebasePath(QStringLiteral("$ROOTFOLDER"), iInstance->GetRootFolder(), module->GetOutputFolder()));
  if (!QDir().mkpath(folder))
    throw Exception(FormatText(Translate("Cannot create folder %s"), {folder}));
  // "ram:Voice 1.wav" gives "Voice 1" in the output folder, without an extension. The variable is
  // not const because the encoder receives it, and the item is given whatever it holds after the
  // encoding.
  QString target = IncludeTrailingPathDelimiterIfNotEmpty(folder) + ExtractFileNameWithoutExt(filename.mid(4));
  const Ref<IProgressIndicator> progress =
      iProgress ? iProgress : Ref<IProgressIndicator>(MakeRef<TProgressFormWrapper>(iInstance, true));
  encoder->EncodeFileData(module->GetFileEncoderSettings(), iItem->CreateFileData(), target, progress);
  // The guard joins the new file name and the release of the memory into one update of the item.
  TUpdateGuard guard(*iItem);
  iItem->SetFilename(target);
  iItem->SetRAMFileData({});
}
