/*
 * Reads template lists and sub-playlist assignments from the database's request interface and
 * indexes a list by template ID. Both requests build their address on the same base path, and
 * UpdateDict has to run again whenever Templates is replaced, as the dictionary is not kept in
 * step by itself.
 */
#include "DB/GUI/TTemplateKindInfo.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/StandardColors.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDBConnection.h"

#include <array>

QString TemplateKindPath(TDBTemplateKind iKind) {
  return QStringLiteral("/templates/") + TEnum<TDBTemplateKind>::ToKey(iKind).toLower();
}

Ref<IPersistentArray> GetTemplateList(const Ref<IDBConnection>& iDatabase, TDBTemplateKind iKind) {
  return iDatabase->ProcessRequest(QStringLiteral("GET"), TemplateKindPath(iKind) + QStringLiteral("/items"), {}, {}, {})
      ->AsArray();
}

TAssignmentArray GetTemplateAssignment(const Ref<IDBConnection>& iDatabase, TDBTemplateKind iKind, int iSubPlaylist) {
  TAssignmentArray result;
  LoadTemplateAssignment(iDatabase
                             ->ProcessRequest(QStringLiteral("GET"),
                                              TemplateKindPath(iKind) + QStringLiteral("/assignment/") +
                                                  QString::number(iSubPlaylist),
                                              {}, {}, {})
                             ->AsArray(),
                         result);
  return result;
}

void TTemplateKindInfo::UpdateDict() {
  static constexpr std::array<TColor, 5> kColors{clRed, clGreen, clPurple, clOlive, clBlack};
  // Cleared first, so that a rebuild does not report the previous entries as duplicates. A null
  // list leaves the dictionary empty.
  TemplatesDict.clear();
  const int count = Templates ? Templates->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    const Ref<IPersistentObject> entry = Templates->GetItem(i)->AsObject();
    const QString id = entry->FindString(QStringLiteral("ID"), {});
    // Raising here leaves the entries before the duplicate in the dictionary.
    if (TemplatesDict.contains(id)) throw Exception(FormatText(Translate("Duplicate template ID: %s"), {id}));
    // The colours repeat after five templates: index 5 gives 5 % 5 = 0, red again.
    TemplatesDict.insert(id, TTemplateInfo{entry, kColors[std::size_t(i) % kColors.size()]});
  }
}
