/*
 * Turns the records of an XML export into library updates. ImportWithCallback drives the run: it
 * loads the document, selects the records with the subclass's RecordPath, and finds or creates the
 * item for the file each record names. The subclass's ApplyTexts then fills in the texts, and cue
 * points and configured attributes follow. An item is copied before its first change and compared
 * after its last, so a held item is reported through the modified callback only when the record
 * altered it, while a new one goes to the other callback.
 */
#include "DB/Exchange/GSelectorDBImporters.h"

#include "DB/Exchange/ProgressScope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TAttribute.h"

namespace {

// Binds the prefixes that the XPaths in this code use. The XPaths of the configured attribute
// mapping are written with the same prefixes, so one that looks unused here may still be needed by
// an installation's settings.
const QString kGSelectorNamespaces = QStringLiteral(
    "xmlns:gs_pe=\"PEContentSchemaGS\" xmlns:gs_sl=\"SLContentSchemaGS\" "
    "xmlns:gs_g=\"GlobalSettingsSchemaGS\" "
    "xmlns:gs_s=\"SongSchemaGS\" xmlns:gs_l=\"LinkSchemaGS\" xmlns:gs_b=\"BreakSchemaGS\" "
    "xmlns:gs_st=\"StationSchemaGS\" xmlns:gs_n=\"NoteSchemaGS\" xmlns:gs_err=\"OperationStatusSchemaGS\" "
    "xmlns:gs_sch=\"ScheduleSchemaGS\" xmlns:gs_spot=\"SpotSchemaGS\" xmlns:gs_control=\"ControlSchemaGS\" "
    "xmlns:gs_pol=\"PolicySchemaGS\" xmlns:gs_syncpol=\"SynchronizationPolicySchemaGS\" "
    "xmlns:gs_root=\"GSelectorSchemaGS\"");
const QString kGSelectorIconKey = QStringLiteral("$ICONFILENAME");

// The attribute "name" of the child element, none when the element is missing.
std::optional<QString> GSelectorName(const Ref<ISXMLNode>& iRecord, const QString& iPath) {
  // Only a missing element gives none. An element that is there gives a value even when its
  // attribute is empty, and the callers then overwrite the item's text with it.
  const Ref<ISXMLNode> node = iRecord->SelectNode(iPath);
  if (!node) return std::nullopt;
  return node->GetAttribute(QStringLiteral("name"));
}

}  // namespace

const TInstanceObjectClass& TBaseGSelectorDBImporter::ClassInfo() {
  // The attribute list is empty because this class is abstract; the ID, description and extension
  // belong to the concrete classes below.
  static const auto info = TInstanceObjectClass::Declare<TBaseGSelectorDBImporter, TBaseDBImporter>(
      QStringLiteral("TBaseGSelectorDBImporter"), {});
  return info;
}

void TBaseGSelectorDBImporter::ImportWithCallback(const Ref<IDBConnection>& iDatabase,
                                                  const QString& iFilename,
                                                  const TItemCallback& iCallbackModified,
                                                  const TItemCallback& iCallbackNew,
                                                  const Ref<IProgressIndicator>& iProgress) {
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  // Read once for all records: each entry's name is the target attribute, its value the XPath.
  const Ref<IStrings> mapping = Instance()->GetConfig()->ReadSectionValues(
      kInstanceCategory, QStringLiteral("GSelectorImportAttributes"));
  const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
  document->LoadFromFile(iFilename);
  // Has to come before the first selection, since RecordPath already contains prefixes.
  document->SetSelectionNamespaces(kGSelectorNamespaces);
  const Ref<ISXMLNode> root = document->GetDocumentElement();
  // RecordPath starts with a slash, so it selects from the top of the document although it is
  // called on the root element. A document without root or records gives a count of 0, and the
  // loop is passed over.
  const Ref<ISXMLNodeList> records = root ? root->SelectNodes(RecordPath()) : Ref<ISXMLNodeList>();
  const int count = records ? records->GetCount() : 0;
  progress->SetMax(count);
  TExchangeProgressScope scope(progress);
  for (int i = 0; i < count; ++i) {
    const Ref<ISXMLNode> record = records->GetItem(i);
    const Ref<ISXMLNode> media = record->SelectNode(QStringLiteral("gs_pe:Media"));
    const QString filename = media ? media->GetAttribute(QStringLiteral("fileName")) : QString();
    // Without a file name there is nothing to look up. The record still counts as a step, because
    // the maximum was set from all records.
    if (filename.isEmpty()) {
      progress->StepIt();
      continue;
    }
    progress->SetCurrentItem(filename);
    Ref<IPlaylistItem> item = iDatabase->ReverseLookup(filename);
    const bool isNew = !item;
    // A file the library lacks gets an item made with every import task except fitAutoSaveTMD.
    if (isNew)
      item = CreateFilePlaylistItem(Instance(), filename,
                                    TFileImportTasks::AllValues() - TFileImportTasks{fitAutoSaveTMD});
    // Must stay ahead of the first setter: ReportIfChanged compares against this copy, and a
    // change made earlier would go unnoticed.
    const Ref<IPlaylistItem> original = CopyOf(item);
    item->SetExternalID(media->GetAttribute(QStringLiteral("ID")));
    ApplyTexts(record, item);
    // Reads from the current record's media element. The cue points below are set without testing
    // whether the attribute exists, unlike the texts, which keep their old value when their
    // element is missing.
    const auto seconds = [&](const char* iName) {
      return ParseDuration(media->GetAttribute(QString::fromLatin1(iName)));
    };
    item->SetCuePosition(ptRamp1, seconds("intro1"));
    item->SetCuePosition(ptRamp2, seconds("intro2"));
    item->SetCuePosition(ptRamp3, seconds("intro3"));
    item->SetCuePosition(ptHookIn, seconds("hookStart"));
    item->SetCuePosition(ptHookFade, seconds("hookEnd"));
    item->SetEndType(media->GetAttribute(QStringLiteral("ending")));
    // Runs after the fixed fields. An entry such as Genre=gs_s:Genre would put the text of that
    // child element into the attribute Genre; a path that selects nothing leaves the attribute as
    // it was.
    for (int m = 0; m < mapping->GetCount(); ++m) {
      const Ref<ISXMLNode> node = record->SelectNode(mapping->GetValueFromIndex(m));
      if (!node) continue;
      if (mapping->GetName(m) == kGSelectorIconKey) {
        item->SetIconFilename(node->GetNodeText());
        // The icon data held in the item is dropped together with the old name, so it can't remain
        // beside the new one.
        item->GetIconData()->Clear();
      } else {
        item->GetAttributes()->SetValue(mapping->GetName(m), node->GetNodeText());
      }
    }
    // A new item is always reported, as the library has no earlier state to compare it with.
    if (isNew)
      iCallbackNew(item);
    else
      ReportIfChanged(item, original, iCallbackModified);
    progress->StepIt();
    // Tested after the record has been reported, so a cancel never leaves an item half filled, and
    // the records handled before it stay reported.
    if (progress->WasCanceled()) break;
  }
}

const TInstanceObjectClass& TGSelectorDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TGSelectorDBImporter, TBaseGSelectorDBImporter>(
      QStringLiteral("TGSelectorDBImporter"),
      {ClassIDAttribute(QStringLiteral("GSelector")),
       ClassDescriptionAttribute(QStringLiteral("GSelector Song XML")),
       SupportsExtensionAttribute(QStringLiteral("xml"))});
  return info;
}

QString TGSelectorDBImporter::RecordPath() {
  return QStringLiteral("/gs_root:GSelector/gs_s:Song");
}

void TGSelectorDBImporter::ApplyTexts(const Ref<ISXMLNode>& iRecord, const Ref<IPlaylistItem>& iItem) {
  // Each text is set on its own, so a record with only a title leaves the artist of a held item
  // alone.
  if (const auto artist = GSelectorName(iRecord, QStringLiteral("gs_s:Artist"))) iItem->SetArtist(*artist);
  if (const auto title = GSelectorName(iRecord, QStringLiteral("gs_s:Title"))) iItem->SetTitle(*title);
}

const TInstanceObjectClass& TGSelectorLinkDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TGSelectorLinkDBImporter, TBaseGSelectorDBImporter>(
      QStringLiteral("TGSelectorLinkDBImporter"),
      {ClassIDAttribute(QStringLiteral("GSelectorLink")),
       ClassDescriptionAttribute(QStringLiteral("GSelector Link XML")),
       SupportsExtensionAttribute(QStringLiteral("xml"))});
  return info;
}

QString TGSelectorLinkDBImporter::RecordPath() {
  return QStringLiteral("/gs_root:GSelector/gs_l:Link");
}

void TGSelectorLinkDBImporter::ApplyTexts(const Ref<ISXMLNode>& iRecord, const Ref<IPlaylistItem>& iItem) {
  // Cleared without a condition: a held item loses the artist it had, and below it becomes a
  // jingle whatever its type was.
  iItem->SetArtist({});
  if (const auto title = GSelectorName(iRecord, QStringLiteral("gs_l:Title"))) iItem->SetTitle(*title);
  iItem->SetItemType(pitJingle);
}
