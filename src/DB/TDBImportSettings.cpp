/*
 * Finds the import settings that apply to a folder by asking configuration documents from the most
 * specific level to the most general: the folder, its ancestors upwards, the station, then the
 * global document. The first level that overrides supplies the settings and ends the search, so
 * levels are not merged with each other. Its values are laid over those of a new object, which is
 * why the reset comes before the first request.
 */
#include "DB/TDBImportSettings.h"

#include "DB/DBFolderTree.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Playlist/IFileEncoder.h"

const TInstanceObjectClass& TDBImportSettings::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBImportSettings, TBaseConfigObject>(
      QStringLiteral("TDBImportSettings"),
      {PersistentFieldsAttribute(
          {PersistentString(&TDBImportSettings::fStorage, QStringLiteral("Storage")),
           PersistentString(&TDBImportSettings::fStorageSubfolder, QStringLiteral("StorageSubfolder")),
           // "None" names no type: a missing key leaves the type as it is.
           PersistentEnum(&TDBImportSettings::fItemType, QStringLiteral("ItemType"), QStringLiteral("None")),
           PersistentEnum(&TDBImportSettings::fOverwritePolicy, QStringLiteral("OverwritePolicy"),
                          QStringLiteral("Rename")),
           PersistentEnum(&TDBImportSettings::fTranscodeCondition, QStringLiteral("TranscodeCondition"),
                          QStringLiteral("Never")),
           PersistentSerializable(&TDBImportSettings::fTranscodeSettings, QStringLiteral("TranscodeSettings")),
           PersistentEnumSetList(&TDBImportSettings::fImportTasks, QStringLiteral("ImportTasks"),
                                 QStringLiteral("All"))})});
  return info;
}

TDBImportSettings::TDBImportSettings(const Ref<IInstanceData>& iInstance) : TBaseConfigObject(iInstance) {
  // Without a factory the reference stays null, so every use has to allow for that.
  if (const Ref<IFactory> factory = iInstance->GetFactory())
    fTranscodeSettings = Supports<ISerializable>(factory->TryCreateObject(IFileEncoderSettings::IID, 0));
  ApplyFieldDefaults(ClassInfo());
}

Ref<IFileEncoderSettings> TDBImportSettings::GetTranscodeSettings() {
  return Supports<IFileEncoderSettings>(fTranscodeSettings);
}

bool TDBImportSettings::DocumentOverrides(const Ref<IConfigValues>& iDocument) {
  // A missing key reads as empty text and so counts as no override. "ON" and "True" count, "1" and
  // "yes" do not.
  const QString value = iDocument->ReadString(QString::fromLatin1(kOverrideKey), {});
  return value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0 ||
         value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool TDBImportSettings::TakeDocument(const Ref<IDBConnection>& iDatabase, const QString& iPath, bool iUnconditional) {
  const Ref<IPersistentStorage> answer = iDatabase->ProcessRequest(QStringLiteral("GET"), iPath, {}, {}, {});
  const Ref<IConfigValues> document = CreateConfigValues();
  // No answer, or one that is not an object, leaves the document empty: a folder or station level
  // is then passed over, while the unconditional level applies an empty set of values.
  if (answer && answer->GetType() == ptObject) document->LoadMap(answer);
  if (!iUnconditional && !DocumentOverrides(document)) return false;
  // A key is the prefix and the field name together: the field "ImportTasks" is stored as
  // "ImportImportTasks", the key looked up below.
  SetConfig(document->ReadValues(QString::fromLatin1(kDocumentPrefix)));
  // The value map drops keys without a value, but an empty task text names no task.
  if (answer && answer->GetType() == ptObject)
    if (const Ref<IPersistentStorage> tasks = answer->AsObject()->FindValue(QStringLiteral("ImportImportTasks"));
        tasks && tasks->GetType() == ptString && tasks->AsString()->GetValue().trimmed().isEmpty())
      SetImportTasks({});
  return true;
}

void TDBImportSettings::ResetToNew() {
  SetStorage({});
  SetStorageSubfolder({});
  SetItemType(pitUnknown);
  SetOverwritePolicy(opRename);
  SetTranscodeCondition(tcNever);
  SetImportTasks(TFileImportTasks::AllValues());
  // The fresh values are copied into the existing encoder object instead of replacing it, so a
  // reference obtained earlier from GetTranscodeSettings still points to the object in use.
  if (fTranscodeSettings)
    if (const Ref<IFactory> factory = Instance()->GetFactory())
      if (const Ref<ISerializable> fresh =
              Supports<ISerializable>(factory->TryCreateObject(IFileEncoderSettings::IID, 0)))
        fTranscodeSettings->Assign(fresh);
}

void TDBImportSettings::LoadForFolder(const Ref<IDBConnection>& iDatabase, const QString& iFolder) {
  // A level without storage or subfolder must not inherit the previous folder's: choosing another
  // folder would otherwise upload into the first one's subfolder.
  ResetToNew();
  const auto folderDocument = [](const QString& iID) { return QStringLiteral("/folders/%1/config").arg(iID); };
  if (TakeDocument(iDatabase, folderDocument(iFolder), false)) return;
  // The folders are fetched only when the folder's own document does not override.
  const std::unique_ptr<TDBFolderTreeNode> tree = BuildFolderTree(iDatabase->GetFolders({}), false);
  TDBFolderTreeNode* node = nullptr;
  // With root > A > B > C and folder C, the loop asks B, then A, and stops at root, which has no
  // parent. A folder not found in the tree goes straight on to the station.
  if (tree->FindByID(iFolder, node))
    // The top node "root" (and any node without a parent) is never asked.
    for (TDBFolderTreeNode* ancestor = node->Parent(); ancestor && ancestor->Parent(); ancestor = ancestor->Parent())
      if (TakeDocument(iDatabase, folderDocument(ancestor->ID()), false)) return;
  if (TakeDocument(iDatabase, QStringLiteral("/stations/%1/config").arg(iDatabase->GetStation()), false)) return;
  // The last level applies without an override key, so there is no result to check.
  TakeDocument(iDatabase, QStringLiteral("/config"), true);
}
