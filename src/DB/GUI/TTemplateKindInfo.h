#pragma once

#include "DB/DBTemplateAssignment.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TEnum.h"

#include <QHash>
#include <QString>

#include <vector>

class IDBConnection;
class IPersistentArray;
class IPersistentObject;

// The kinds of template the generator uses; the key in lower case names the kind in request paths
// ("/templates/hour").
#define TREVALON_TDBTemplateKind(V)      \
  V(tkHour, "Hour Templates")            \
  V(tkMusic, "Music Templates")          \
  V(tkTransitions, "Transition Templates")
TREVALON_ENUM(TDBTemplateKind, "tk", TREVALON_TDBTemplateKind)

// The base path of the kind's requests, e.g. "/templates/hour".
QString TemplateKindPath(TDBTemplateKind iKind);
// The kind's template list (GET "/templates/%s/items"): objects with at least "ID" and "Name".
Ref<IPersistentArray> GetTemplateList(const Ref<IDBConnection>& iDatabase, TDBTemplateKind iKind);
// The kind's assignment of the sub-playlist (GET "/templates/%s/assignment/%d").
TAssignmentArray GetTemplateAssignment(const Ref<IDBConnection>& iDatabase, TDBTemplateKind iKind, int iSubPlaylist);

// A template as the template list shows it: its list entry and the colour its name is drawn in.
struct TTemplateInfo {
  Ref<IPersistentObject> TemplateObject;
  TColor Color = clBlack;
};

// What the template manager holds of one kind: the template list as the server returned it, the
// entries by ID, and the assignment table of each sub-playlist with whether it was changed.
struct TTemplateKindInfo {
  Ref<IPersistentArray> Templates;
  QHash<QString, TTemplateInfo> TemplatesDict;
  std::vector<TAssignmentArray> Assignment;
  std::vector<bool> AssignmentChanged;

  // Rebuilds TemplatesDict from Templates: the n-th template (from 0) is drawn in colour n mod 5 of
  // red, green, purple, olive, black. Raises "Duplicate template ID: %s" for an ID seen before.
  void UpdateDict();
};
