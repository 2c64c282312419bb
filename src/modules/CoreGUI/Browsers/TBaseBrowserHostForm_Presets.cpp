// The browser host's presets: ".trb" files of one element per pane.
#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"

#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// SaveAsXML gives this name to the root; LoadFromXML goes by the children alone and does not
// compare it.
const QString kRootElement = QStringLiteral("Browsers");
const QString kActivePageAttribute = QStringLiteral("ActivePage");
const QString kPresetFilter = QStringLiteral("Browser Preset (*.trb);;All Files (*)");

}  // namespace

// The panes are written in the order of fBrowsers, so the number in "ActivePage" counts the same
// way as the child elements. With three panes and the second one active it is 1; with no active
// page GetIndex gives -1 and the attribute is left out.
Ref<ISXMLNode> TBaseBrowserHostForm::SaveAsXML(ISXMLDocument& ioDocument) {
  const Ref<ISXMLNode> root = ioDocument.CreateElement(kRootElement);
  if (const int active = GetIndex(); active >= 0) root->SetAttribute(kActivePageAttribute, QString::number(active));
  for (const auto& browser : fBrowsers) root->AppendChild(browser->SaveAsXML(ioDocument));
  return root;
}

// Works in two phases: panes are first collected in a local vector, then swapped in. If making one
// throws, the vector frees those already made and Clear is not reached.
void TBaseBrowserHostForm::LoadFromXML(ISXMLNode& iNode) {
  // Every pane is made before any old one goes: a preset that fails half-way changes nothing.
  std::vector<std::unique_ptr<TBaseBrowserForm>> created;
  const Ref<ISXMLNodeList> children = iNode.GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> element = children->GetItem(i);
    const QString name = element->GetNodeName();
    // Text between the elements, and separators of the Add menu, are no panes.
    if (name.startsWith(u'#') || name == QLatin1String("DummyObject")) continue;
    // The first class whose ID equals the element name decides, and the search ends there even if
    // that class is no IBrowserClass or returns no pane. An element without a match adds nothing.
    for (const Ref<IFactoryClass>& candidate : fBrowserClasses) {
      if (candidate->GetClassID() != name) continue;
      if (const Ref<IBrowserClass> browserClass = Supports<IBrowserClass>(candidate))
        if (TBaseBrowserForm* browser = browserClass->CreateInstanceXML(Instance(), element))
          created.emplace_back(browser);
      break;
    }
  }
  Clear();
  // AddBrowser takes ownership, so each pointer is released from the vector at the moment it is
  // handed over.
  for (auto& browser : created) AddBrowser(browser.release());
  bool ok = false;
  const int active = iNode.GetAttribute(kActivePageAttribute).toInt(&ok);
  // Skipped elements can leave fewer pages than were saved: with "ActivePage" 2 and only two panes
  // made, 2 < 2 fails and SetIndex is not called. Text that is no number fails through ok.
  if (ok && active >= 0 && active < GetCount()) SetIndex(active);
}

void TBaseBrowserHostForm::LoadFromFile(const QString& iFilename) {
  const Ref<ISXMLDocument> document = CreateXMLDocFromFile(iFilename);
  // A document without a root element leaves the present panes as they are.
  if (const Ref<ISXMLNode> root = document->GetDocumentElement()) LoadFromXML(*root);
}

void TBaseBrowserHostForm::SaveToFile(const QString& iFilename) {
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  // The elements are created by the same document that then takes them as its root.
  document->SetDocumentElement(SaveAsXML(*document));
  document->SaveToFile(iFilename, true);
}

QString TBaseBrowserHostForm::DefaultPresetFile() const {
  return QDir(Instance()->GetConfigFolder()).filePath(QStringLiteral("default.trb"));
}

void TBaseBrowserHostForm::LoadDefaultPreset() {
  // An existing file wins even if it yields no panes; the recycle bin is added only when there is
  // no file and the host is still empty.
  if (QFileInfo::exists(DefaultPresetFile()))
    LoadFromFile(DefaultPresetFile());
  else if (GetCount() == 0)
    AddRecycleBinBrowser();
}

void TBaseBrowserHostForm::SaveDefaultPreset() {
  if (ConfirmYesNo(Translate("Save current browsers as default preset?"), true)) SaveToFile(DefaultPresetFile());
}

void TBaseBrowserHostForm::LoadPresetInteractive() {
  QFileDialog dialog(this, Translate("Load Preset..."), QString(), kPresetFilter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("trb"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    LoadFromFile(dialog.selectedFiles().constFirst());
}

void TBaseBrowserHostForm::SavePresetInteractive() {
  QFileDialog dialog(this, Translate("Save Preset..."), QString(), kPresetFilter);
  // In save mode the suffix completes a typed name without an extension: "morning" becomes
  // "morning.trb".
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("trb"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SaveToFile(dialog.selectedFiles().constFirst());
}
