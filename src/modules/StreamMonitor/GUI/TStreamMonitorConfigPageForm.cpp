/*
 * Builds the page in two steps and edits the module's own objects, not copies held by the page.
 * The constructor lays out empty tabs; FormCreate then fetches the module, embeds the stream
 * editor and a single action list editor, and adds a tab for each kind of list. Changing the tab
 * hands that one editor another list of the module. SavePermanently therefore writes whatever the
 * module holds at that moment.
 */
#include "modules/StreamMonitor/GUI/TStreamMonitorConfigPageForm.h"

#include "modules/StreamMonitor/GUI/TEditMonitoredStreamsForm.h"
#include "modules/StreamMonitor/IStreamMonitorModule.h"
#include "modules/StreamMonitor/TStreamMonitorModule.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Playlist/IActionList.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ModuleAttributes.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The interface attribute ties the page to IStreamMonitorConfigPage, whose IID the status window
// passes to RunControlPanel on a double click.
const TConfigPageFormClass& TStreamMonitorConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TStreamMonitorConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TStreamMonitorConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("StreamMonitorConfigPage")), RuntimeConfigPageAttribute(),
       ImplementsInterfaceAttribute<IStreamMonitorConfigPage>()});
  return info;
}

QString TStreamMonitorConfigPageForm::GetPath() {
  return Translate("Stream Monitor");
}

TStreamMonitorConfigPageForm::TStreamMonitorConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsStreams = new QWidget(pcMain);
  tsActions = new QWidget(pcMain);
  pcMain->addTab(tsStreams, Translate("Streams"));
  pcMain->addTab(tsActions, Translate("Actions"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);

  tcActions = new QTabBar(tsActions);
  tcActions->setObjectName(QStringLiteral("tcActions"));
  tcActions->setExpanding(false);
  pnlActions = new QWidget(tsActions);
  auto* actions = new QVBoxLayout(tsActions);
  actions->addWidget(tcActions);
  actions->addWidget(pnlActions, 1);
}

TStreamMonitorConfigPageForm::~TStreamMonitorConfigPageForm() = default;

void TStreamMonitorConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // With true a missing module raises an error here, so the later uses of fModule need no null
  // check.
  fModule = GetModule<IStreamMonitorModule>(Instance(), true);
  fStreamsPage = static_cast<TEditMonitoredStreamsForm*>(
      TEditMonitoredStreamsForm::FormClassInfo().CreatePage(tsStreams, Runtime(), Instance()));
  auto* streams = new QVBoxLayout(tsStreams);
  streams->setContentsMargins(0, 0, 0, 0);
  streams->addWidget(fStreamsPage);

  // The tab order matters: tcActionsChange casts the tab index straight to the enum, so tab 0 has
  // to be smalOnAir and tab 1 smalOffAir.
  for (const TStreamMonitorActionList kind : TEnumTraits<TStreamMonitorActionList>::kValues)
    tcActions->addTab(TEnum<TStreamMonitorActionList>::ToCaption(kind));
  fActionsEditor = TEditActionListForm::Create(pnlActions, Instance());
  fActionsEditor->setObjectName(QStringLiteral("fActionsEditor"));
  fActionsEditor->EmbedInto(*pnlActions);
  // Connected only after the tabs and the editor exist, because adding the first tab already emits
  // currentChanged. That signal goes unheard, so the direct call below shows the first list.
  connect(tcActions, &QTabBar::currentChanged, this, [this] { tcActionsChange(); });
  tcActionsChange();
}

void TStreamMonitorConfigPageForm::tcActionsChange() {
  const int index = tcActions->currentIndex();
  // currentIndex is -1 when the bar has no tab; the check keeps the cast within the enum's values.
  if (index >= 0 && index < kStreamMonitorActionListCount)
    fActionsEditor->SetActionList(fModule->GetActionList(TStreamMonitorActionList(index)));
}

void TStreamMonitorConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // Category, section and file names come from the same constants and function that the module's
  // Initialize reads with, so both sides have to change together.
  Instance()->GetConfig()->WriteMultiSectionValues(TStreamMonitorModule::kCategory,
                                                   TStreamMonitorModule::kStreamSection,
                                                   fModule->GetStreams()->GetConfig());
  for (const TStreamMonitorActionList kind : TEnumTraits<TStreamMonitorActionList>::kValues)
    fModule->GetActionList(kind)->SaveToFile(
        TStreamMonitorModule::ActionListFilename(Instance()->GetConfigFolder(), kind));
}
