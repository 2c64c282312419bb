/*
 * Stores a playlist inside a template item and keeps both on one lock. The constructor creates the
 * playlist, applies the field defaults and shares the lock, SetMutex repeats the sharing when the
 * lock is replaced, and Summary reads the playlist for display.
 */
#include "DB/TExternalDBTemplateItem.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QStringList>

const TInstanceObjectClass& TExternalDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TExternalDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TExternalDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("External")), ClassDescriptionAttribute(QStringLiteral("External items")),
       ClassColorAttribute(RGBToColor(255, 174, 174)),
       PersistentFieldsAttribute({PersistentSerializable(&TExternalDBTemplateItem::fItems, QStringLiteral("Items"), 0,
                                                         TPersistentField::kAllBits, true)})});
  return info;
}

TExternalDBTemplateItem::TExternalDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance), fItems(CreatePlaylist(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  // Without this the playlist would stay on a lock other than the item's until the next SetMutex.
  fItems->SetSharedLock(Mutex());
}

void TExternalDBTemplateItem::SetMutex(const Ref<IMutex>& iMutex) {
  TBaseDBTemplateItem::SetMutex(iMutex);
  // Runs from the base constructor too, before the playlist exists.
  if (fItems) fItems->SetSharedLock(iMutex);
}

// Titles "A" and "B" give "A, B"; a single title stands without a separator, and an empty playlist
// gives an empty text.
QString TExternalDBTemplateItem::Summary() {
  QStringList titles;
  for (int i = 0, count = fItems->GetCount(); i < count; ++i) titles.append(fItems->GetItem(i)->GetTitle());
  return titles.join(QStringLiteral(", "));
}
