/*
 * Builds the form for one background script and moves its settings between the script object and
 * the widgets. They take two routes: the file name is linked to a property by name, while the
 * options are copied by hand in DoLoad and DoSave. A file can be picked before the form exists, in
 * PreConfigureObject, or later with the browse button; both treat an empty answer from
 * SelectScriptFile as "change nothing".
 */
#include "modules/Scripting/GUI/TNotificationScriptConfigForm.h"

#include "modules/Scripting/GUI/SelectScriptFile.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Scripting/INotificationScript.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TNotificationScriptConfigForm::FormClassInfo() {
  // Built once, on the first call. The attribute ties the form to objects that support
  // INotificationScript, the same interface the methods below ask for.
  static const auto info = TConfigFormClass::Declare<TNotificationScriptConfigForm, TBaseConfigForm>(
      QStringLiteral("TNotificationScriptConfigForm"), {SupportsObjectAttribute<INotificationScript>()});
  return info;
}

bool TNotificationScriptConfigForm::PreConfigureObject(const TConfigFormClass&, const Ref<IInstanceData>&,
                                                       const Ref<IInterface>& iObject, void*) {
  const Ref<INotificationScript> script = Supports<INotificationScript>(iObject);
  if (!script) return false;
  // Being static, this runs without a form, so the dialog gets no parent. The script's name is set
  // only after a choice, which leaves the object untouched on cancel.
  const QString filename = SelectScriptFile(nullptr, script->GetFilename());
  if (filename.isEmpty()) return false;
  script->SetFilename(filename);
  return true;
}

TNotificationScriptConfigForm::TNotificationScriptConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  resize(460, 320);
  // Each widget gets a Qt parent, which deletes it, so the raw pointers in the class need no
  // cleanup.
  pcMain = new QTabWidget(pnlMain);
  tsGeneral = new QWidget(pcMain);
  pcMain->addTab(tsGeneral, Translate("General"));

  gbFilename = new QGroupBox(Translate("Filename"), tsGeneral);
  edFilename = new QLineEdit(gbFilename);
  edFilename->setObjectName(QStringLiteral("edFilename"));
  btnBrowse = new QPushButton(QStringLiteral("..."), gbFilename);
  btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  btnBrowse->setFixedWidth(30);
  connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
  auto* filename = new QHBoxLayout(gbFilename);
  filename->addWidget(edFilename);
  filename->addWidget(btnBrowse);

  gbOptions = new QGroupBox(Translate("Options"), tsGeneral);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);

  auto* general = new QVBoxLayout(tsGeneral);
  general->addWidget(gbFilename);
  general->addWidget(gbOptions);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  // The text has to match the name of the script's file name property, as the link finds it by
  // that name.
  LinkTo(edFilename, QStringLiteral("Filename"));
}

void TNotificationScriptConfigForm::btnBrowseClick() {
  // Starts from the text in the box, which may differ from the script's stored name, and writes
  // the choice back to the box alone.
  const QString filename = SelectScriptFile(this, edFilename->text());
  if (!filename.isEmpty()) edFilename->setText(filename);
}

void TNotificationScriptConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  if (const Ref<INotificationScript> script = Supports<INotificationScript>(Object()))
    TGUIEnumSet<TNotificationScriptOptions>::ToCheckListBox(*clbOptions, script->GetOptions());
}

void TNotificationScriptConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  // Replaces the script's whole option set with what the list shows, so it relies on DoLoad having
  // filled the list from the same option type.
  if (const Ref<INotificationScript> script = Supports<INotificationScript>(Object()))
    script->SetOptions(TGUIEnumSet<TNotificationScriptOptions>::FromCheckListBox(*clbOptions));
}
