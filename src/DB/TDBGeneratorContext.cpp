/*
 * Turns a failure into a playlist item that carries its message, and looks up folder names in the
 * shared list.
 */
#include "DB/TDBGeneratorContext.h"

#include "DB/TDBGeneratorLog.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Formats/IStrings.h"

Ref<IPlaylistItem> TDBGeneratorContext::CreateErrorItem(const QString& iMessage, const QString& iComment) const {
  if (iComment.isEmpty())
    Log.LogFmt(QStringLiteral("Error: %s"), {iMessage});
  else
    Log.LogFmt(QStringLiteral("Error: %s - %s"), {iMessage, iComment});
  const Ref<IPlaylistItem> result = TErrorPlaylistItem::CreateWithMessage(Instance, iMessage);
  result->SetComment(iComment);
  return result;
}

QString TDBGeneratorContext::FolderName(const QString& iFolder) const {
  // The lines read "ID=Name", so the list's "name" is the folder ID and its "value" is the
  // folder's name.
  const int index = AllFolders->IndexOfName(iFolder);
  return index >= 0 ? AllFolders->GetValueFromIndex(index) : QString();
}
