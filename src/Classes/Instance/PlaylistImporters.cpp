#include "Classes/Instance/PlaylistImporters.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Tools/FileTools.h"

QString GetPlaylistFileFilter(const Ref<IInstanceData>& iInstance,
                              std::vector<Ref<IFactoryClass>>& oClasses) {
  oClasses.clear();
  QString entries;
  const Ref<IStrings> masks = MakeRef<TStringsAdapter>();
  masks->SetSorted(true);
  for (const Ref<IFactoryClass>& importer : iInstance->GetFactory()->GetClasses(kPlaylistImporterGUID)) {
    const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(importer);
    const Ref<IStrings> filter = storage ? storage->GetFileFilter() : nullptr;
    for (int i = 0; filter && i < filter->GetCount(); ++i) {
      oClasses.push_back(importer);
      const QString mask = filter->GetValueFromIndex(i);
      entries += filter->GetName(i) + u'|' + mask + u'|';
      masks->Add(mask);
    }
  }
  QStringList maskList;
  for (int i = 0; i < masks->GetCount(); ++i) maskList.append(masks->GetItem(i));
  return Translate("All supported files") + u'|' + maskList.join(u';') + u'|' + entries +
         Translate("All files") + QLatin1String("|*.*");
}

QString GetPlaylistOpenFilter(const Ref<IInstanceData>& iInstance) {
  std::vector<Ref<IFactoryClass>> classes;
  return GetPlaylistFileFilter(iInstance, classes);
}

Ref<IInterface> CreatePlaylistImporterForFile(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
  const QString extension = ExtractFileExtension(iFilename);
  const QString wanted = extension.startsWith(u'.') ? extension.mid(1) : extension;
  for (const Ref<IFactoryClass>& importer : iInstance->GetFactory()->GetClasses(kPlaylistImporterGUID)) {
    const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(importer);
    if (storage && storage->SupportsExtension(wanted)) return importer->CreateInstance(iInstance);
  }
  throw EMessage(FormatText(Translate("Unknown file extension: %s"), {extension}));
}
