/*
 * Extracts local paths from dropped URLs; web addresses are skipped, and a drop without a URL list
 * gives an empty list.
 */
#include "DB/GUI/TreeViews/DroppedFileNames.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QMimeData>
#include <QUrl>

Ref<IStrings> GetDroppedFileNames(const QMimeData& iDrop) {
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  if (iDrop.hasFormat(QStringLiteral("text/uri-list")))
    for (const QUrl& url : iDrop.urls())
      if (url.isLocalFile()) names->Add(url.toLocalFile());
  return names;
}
