#include "DB/TDBTransitionRule.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// An empty name tests nothing; an empty expected value asks for any value at all.
bool TransitionConditionHolds(const Ref<IPlaylistItem>& iItem, const QString& iName, const QString& iValue) {
  if (iName.isEmpty()) return true;
  const QString actual = iItem ? iItem->GetAttributes()->GetValue(iName) : QString();
  return iValue.isEmpty() ? !actual.isEmpty() : actual == iValue;
}

}  // namespace

bool TransitionRulePasses(const Ref<IDBTransitionRule>& iRule, const Ref<IPlaylistItem>& iPrevious,
                          const Ref<IPlaylistItem>& iNext, int iSongCount) {
  // The rule's fields are copied first: the items' locks are not taken under the rule's.
  int count = 0;
  QString folder, name1, value1, name2, value2;
  {
    TReadGuard guard(*iRule);
    count = iRule->GetMusicItemCount();
    folder = iRule->GetFolder();
    name1 = iRule->GetItem1AttributeName();
    value1 = iRule->GetItem1AttributeValue();
    name2 = iRule->GetItem2AttributeName();
    value2 = iRule->GetItem2AttributeValue();
  }
  return count <= iSongCount && !folder.isEmpty() && TransitionConditionHolds(iPrevious, name1, value1) &&
         TransitionConditionHolds(iNext, name2, value2);
}

const TInstanceObjectClass& TDBTransitionRule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBTransitionRule, TSerializableObject>(
      QStringLiteral("TDBTransitionRule"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("TransitionRule")), PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentInteger(&TDBTransitionRule::fMusicItemCount, QStringLiteral("MusicItemCount"), 1)
               .AsXMLAttribute(),
           PersistentString(&TDBTransitionRule::fItem1AttributeName, QStringLiteral("Item1AttributeName"))
               .AsXMLAttribute(),
           PersistentString(&TDBTransitionRule::fItem1AttributeValue, QStringLiteral("Item1AttributeValue"))
               .AsXMLAttribute(),
           PersistentString(&TDBTransitionRule::fItem2AttributeName, QStringLiteral("Item2AttributeName"))
               .AsXMLAttribute(),
           PersistentString(&TDBTransitionRule::fItem2AttributeValue, QStringLiteral("Item2AttributeValue"))
               .AsXMLAttribute(),
           PersistentString(&TDBTransitionRule::fFolder, QStringLiteral("Folder")).AsXMLAttribute(),
           PersistentBoolean(&TDBTransitionRule::fRecursive, QStringLiteral("Recursive")).AsXMLAttribute(),
       })});
  return info;
}

TDBTransitionRule::TDBTransitionRule(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  // The pseudo folder of unsorted items is written in lower case; a rule naming it otherwise would
  // pick from a folder that does not exist.
  fFolder = QStringLiteral("unsorted");
}
