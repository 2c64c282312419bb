/*
 * Builds the "General" page for the title updates of a streaming server and puts it before the
 * pages of the base dialog. The constructor only creates controls and binds each text field to a
 * key of the log output, so this class has no load or save code of its own. The public constructor
 * hands this class's description to the protected one, which a derived dialog calls with its own
 * description.
 */
#include "LogInterfaces/GUI/TBaseStreamingLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

const TConfigFormClass& TBaseStreamingLogInterfaceConfigForm::FormClassInfo() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for the callers.
  static const auto info =
      TConfigFormClass::Declare<TBaseStreamingLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("TBaseStreamingLogInterfaceConfigForm"),
          {SupportsObjectAttribute<IBaseStreamingLogInterface>()});
  return info;
}

TBaseStreamingLogInterfaceConfigForm::TBaseStreamingLogInterfaceConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseStreamingLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseStreamingLogInterfaceConfigForm::TBaseStreamingLogInterfaceConfigForm(
    const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
    const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  // The page must exist before its groups, and the group before its rows. Once this body has run,
  // a derived constructor can append rows through gbStreamParameters and fStreamRows.
  tsGeneral = AddPage(Translate("General"));
  gbStreamParameters = AddPageGroup(tsGeneral, Translate("Stream Parameters"), fStreamRows);
  edURL =
      AddTextRow(gbStreamParameters, fStreamRows, Translate("Server URL:"), "edURL", QStringLiteral("URL"));
  auto* hint = new QLabel(QStringLiteral("http://server:port"), gbStreamParameters);
  hint->setObjectName(QStringLiteral("lblURLHint"));
  hint->setEnabled(false);
  // The empty label keeps the hint in the field column, right below the URL field it explains.
  fStreamRows->addRow(QString(), hint);
  edPassword = AddTextRow(gbStreamParameters, fStreamRows, Translate("Password:"), "edPassword",
                          QStringLiteral("Password"), true);
  edLogFormat = AddTextGroup(tsGeneral, gbLogFormat, Translate("Log Format"), "edLogFormat",
                             QStringLiteral("LogFormat"));
  EnableDelay();
}
