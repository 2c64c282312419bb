/*
 * Loads and stores the browser's quick folders as one configuration section, one item per folder
 * in list order.
 */
#include "modules/CoreGUI/Browsers/BrowserHotDirs.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

namespace {

const QString kHotDirsCategory = QStringLiteral("gui");
const QString kHotDirsSection = QStringLiteral("HotDirs");

}  // namespace

QStringList ReadHotDirs(IConfiguration& iConfig) {
  const Ref<IStrings> items = iConfig.ReadSectionItems(kHotDirsCategory, kHotDirsSection);
  QStringList folders;
  // With the entries "C:\A", "" and "D:\B" only "C:\A" is returned, so an empty folder passed to
  // WriteHotDirs would hide those after it.
  for (int i = 0; i < items->GetCount() && !items->GetItem(i).isEmpty(); ++i) folders.append(items->GetItem(i));
  return folders;
}

void WriteHotDirs(IConfiguration& ioConfig, const QStringList& iFolders) {
  const Ref<IStrings> items = MakeRef<TStringsAdapter>();
  for (const QString& folder : iFolders) items->Add(folder);
  ioConfig.WriteSectionItems(kHotDirsCategory, kHotDirsSection, items);
}
