/*
 * Gives the browser panes their common behaviour: the caption, its place in a preset's element,
 * and the way of the selected items to the host's insert handler. The adapter at the end passes
 * the factory's creation calls on to the pane's class descriptor, without an owner widget. The
 * options are read in FormCreate, so a constructor cannot rely on them yet.
 */
#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

#include "GUI/BrowserOptions.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/EInstanceObjectError.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

namespace {

const QString kCaptionAttribute = QStringLiteral("Caption");

// Handed to the class descriptor below, so that a pane class gets an adapter that also offers
// IBrowserClass.
Ref<IFactoryClass> CreateBrowserAdapter(const TFormClass& iClass) {
  return MakeRef<TBaseBrowserAdapter>(iClass);
}

}  // namespace

const TBrowserFormClass& TBaseBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TBaseBrowserForm, TBaseInstanceForm>(
      QStringLiteral("TBaseBrowserForm"), {}, &CreateBrowserAdapter);
  return info;
}

TBaseBrowserForm* TBaseBrowserForm::CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                              const Ref<IInstanceData>& iInstance) {
  return iClass.CreateInstanceDefault(iOwner, iInstance);
}

TBaseBrowserForm::TBaseBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(FormClassInfo(), iOwner, iInstance) {}

TBaseBrowserForm::TBaseBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner,
                                   const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance) {
  // A pane lives inside the host's page, never as a window of its own.
  setWindowFlags(Qt::Widget);
  QFont font(QStringLiteral("Tahoma"));
  // A pixel size does not follow the screen's logical DPI, as a point size would.
  font.setPixelSize(11);
  setFont(font);
}

void TBaseBrowserForm::FormCreate() {
  fOptions = ReadBrowserOptions(*Instance()->GetConfig());
}

QString TBaseBrowserForm::GetCaption() {
  return fCustomCaption.isEmpty() ? FormClass().GetClassDescription() : fCustomCaption;
}

// An empty playlist rather than nullptr, so a caller can count the items at once; DoInsertItems
// then sends nothing.
Ref<IPlaylist> TBaseBrowserForm::GetSelection() {
  return CreatePlaylist(Instance());
}

Ref<ISXMLNode> TBaseBrowserForm::SaveAsXML(ISXMLDocument& ioDocument) {
  const Ref<ISXMLNode> element = ioDocument.CreateElement(FormClass().GetClassID());
  // The class description is not written in its place: ReadXML would take it for a custom caption
  // and keep it from then on.
  if (!fCustomCaption.isEmpty()) element->SetAttribute(kCaptionAttribute, fCustomCaption);
  return element;
}

void TBaseBrowserForm::ReadXML(ISXMLNode& iElement) {
  fCustomCaption = iElement.GetAttribute(kCaptionAttribute);
}

void TBaseBrowserForm::DoInsert(TInsertPosition iPosition) {
  if (fOnInsert) DoInsertItems(GetSelection(), iPosition);
}

void TBaseBrowserForm::DoInsertItems(const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
  // Null and empty lists stop here, so the handler can count on at least one item.
  if (fOnInsert && iItems && iItems->GetCount() > 0) fOnInsert(this, iItems, iPosition);
}

bool TBaseBrowserForm::PlaylistSaveConfirmation(int iPlaylist) {
  return !fOnSaveConfirmation || fOnSaveConfirmation(iPlaylist);
}

TBaseBrowserAdapter::TBaseBrowserAdapter(const TFormClass& iClass)
    : TBaseInstanceFormAdapter(iClass), fPaneClass([&iClass]() -> const TBrowserFormClass& {
        // The cast runs inside the initialiser because a reference member cannot be bound later.
        // The descriptor is not copied and must outlive the adapter, as the static ones returned
        // by FormClassInfo do.
        const auto* pane = dynamic_cast<const TBrowserFormClass*>(&iClass);
        if (!pane) throw EInstanceObjectError(QStringLiteral("%1 is no browser pane class").arg(iClass.Name()));
        return *pane;
      }()) {}

TBaseBrowserForm* TBaseBrowserAdapter::CreateInstanceDefault(const Ref<IInstanceData>& iInstance) {
  return fPaneClass.CreateInstanceDefault(nullptr, iInstance);
}

TBaseBrowserForm* TBaseBrowserAdapter::CreateInstanceInteractive(const Ref<IInstanceData>& iInstance) {
  return fPaneClass.CreateInstanceInteractive(nullptr, iInstance);
}

TBaseBrowserForm* TBaseBrowserAdapter::CreateInstanceXML(const Ref<IInstanceData>& iInstance,
                                                         const Ref<ISXMLNode>& iElement) {
  return fPaneClass.CreateInstanceXML(nullptr, iElement, iInstance);
}

const TBrowserFormClass& TDummyObject::FormClassInfo() {
  // The host's BuildAddMenu looks for this class ID; with another ID the separators would become
  // menu items.
  static const auto info = TBrowserFormClass::Declare<TDummyObject, TBaseBrowserForm>(
      QStringLiteral("TDummyObject"), {ClassIDAttribute(QStringLiteral("DummyObject"))});
  return info;
}
