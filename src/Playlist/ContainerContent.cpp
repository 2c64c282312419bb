/*
 * Helps containers watch and check their content: one function recognises change messages by their
 * exact type text, the other joins error messages, giving an empty string for none.
 */
#include "Playlist/ContainerContent.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QStringList>

bool IsContentChange(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  return type == QStringLiteral("PLAYLIST_CHANGE") || type == QStringLiteral("PLAYLIST_ITEMCHANGE");
}

QString ContentErrorText(const Ref<IStrings>& iMessages) {
  QStringList lines;
  for (int i = 0, count = iMessages->GetCount(); i < count; ++i) lines.append(iMessages->GetItem(i));
  return lines.join(u'\n');
}
