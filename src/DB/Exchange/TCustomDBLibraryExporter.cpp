/*
 * Produces one text line per library item by expanding a template the user typed in. The template
 * travels through the settings: SetupInteractive stores it under the "Format" key, and
 * DoGenerateLine reads it back from there for each item it is given.
 */
#include "DB/Exchange/TCustomDBLibraryExporter.h"

#include "DB/Exchange/ILibraryExportDialogs.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Tools/TextTemplates.h"

namespace {
const QString kCustomFormatKey = QStringLiteral("Format");
}

const TInstanceObjectClass& TCustomDBLibraryExporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TCustomDBLibraryExporter, TLineBasedDBLibraryExporter>(
          QStringLiteral("TCustomDBLibraryExporter"),
          {ClassIDAttribute(QStringLiteral("CustomText")),
           ClassDescriptionAttribute(QStringLiteral("Text file (custom format)")),
           SupportsExtensionAttribute(QStringLiteral("txt"))});
  return info;
}

bool TCustomDBLibraryExporter::SetupInteractive(const Ref<IStrings>& ioSettings) {
  // Both answers are kept only when both dialogs were confirmed.
  const Ref<IStrings> settings = ioSettings->Clone();
  if (!TLineBasedDBLibraryExporter::SetupInteractive(settings)) return false;
  QString format;
  const Ref<ILibraryExportDialogs> dialogs = Dialogs();
  // A missing dialog provider counts like a cancelled dialog: the method returns false and
  // ioSettings stays untouched, because the file choice so far sits in the clone. The format is
  // passed in empty, so one already stored in the settings is not handed to the dialog.
  if (!dialogs || !dialogs->AskTextWithHistory(Translate("Library Export"), Translate("Enter output format"),
                                               QStringLiteral("CustomDBTextExport"), format))
    return false;
  settings->SetValue(kCustomFormatKey, format);
  ioSettings->Assign(settings);
  return true;
}

QString TCustomDBLibraryExporter::DoGenerateLine(const Ref<IDBConnection>&, const Ref<IPlaylistItem>& iItem) {
  return ExpandTextTemplate(fSettings->GetValue(kCustomFormatKey), Instance(), TemplateItemOf(iItem), {});
}
