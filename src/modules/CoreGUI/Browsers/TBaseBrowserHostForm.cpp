/*
 * Runs the browser host: a toolbar above an area for the panes, which it owns in fBrowsers. The
 * Add menu, the quick folders and AddRecycleBinBrowser create panes through factory records, and
 * AddBrowser ties their events to the host's own handlers. Commands come from the toolbar or as
 * "EXECUTE" messages and act on the pane at GetIndex. The constructor builds the widgets;
 * FormCreate must follow to fill the menu, apply the skin and start listening to the remote
 * controller, which the destructor ends.
 */
#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"

#include "modules/CoreGUI/Browsers/BrowserHotDirs.h"
#include "modules/CoreGUI/Browsers/DirectoryBrowsers.h"
#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"
#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"

#include "GUI/BrowserOptions.h"
#include "GUI/DrawingTools.h"
#include "GUI/FormPosition.h"
#include "GUI/MenuTools.h"
#include "GUI/SkinCategory.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IPlaylist.h"

#include <QCloseEvent>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kToolbarSection = QStringLiteral("BrowserToolbar");
const QString kBrowserSection = QStringLiteral("Browser");

// This adapter adds CreateBrowserHostForm, the call that can choose between the two host forms.
Ref<IFactoryClass> CreateHostAdapter(const TFormClass& iClass) {
  return MakeRef<TBrowserHostFormAdapter>(iClass);
}

// A picture missing from the store gives an empty icon, so the button is still made.
QIcon BuiltInIcon(const char* iGlyph) {
  const auto png = PNGStore().GetPNG(QStringLiteral("trevalon__16__") + QLatin1String(iGlyph), 16, false, false, true);
  return png ? QIcon(QPixmap::fromImage(png->GetImage())) : QIcon();
}

}  // namespace

const TFormClass& TBaseBrowserHostForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBaseBrowserHostForm, TBaseInstanceForm>(
      QStringLiteral("TBaseBrowserHostForm"), {ClassIDAttribute(QStringLiteral("BrowserHost")),
                                               ClassDescriptionAttribute(QStringLiteral("Browser"))},
      &CreateHostAdapter);
  return info;
}

TBaseBrowserHostForm::TBaseBrowserHostForm(const TFormClass& iClass, QWidget* iOwner,
                                           const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance) {
  // The options decide the window's style before anything is built.
  fOptions = ReadBrowserOptions(*iInstance->GetConfig());
  setWindowTitle(Translate("Browser"));
  if (fOptions.Contains(boSeparateWindow)) {
    // Always on top: a window of the owner's, kept above it; else one of its own (taskbar button).
    if (!fOptions.Contains(boAlwaysOnTop)) setParent(nullptr);
    // Must come after setParent, which resets the window flags. The close button follows CanClose,
    // so the title bar offers no button that closeEvent would refuse.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   (CanClose() ? Qt::WindowCloseButtonHint : Qt::WindowType(0)));
  } else {
    setWindowFlags(Qt::Widget);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tbMain = new QToolBar(this);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setIconSize(QSize(16, 16));
  tbRefresh = tbMain->addAction(BuiltInIcon("reset"), Translate("Refresh"));
  tbRefresh->setObjectName(QStringLiteral("tbRefresh"));
  mnuAdd = new QMenu(this);
  mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
  tbAdd = new QToolButton(tbMain);
  tbAdd->setObjectName(QStringLiteral("tbAdd"));
  tbAdd->setText(Translate("Add"));
  tbAdd->setIcon(BuiltInIcon("plus"));
  tbAdd->setMenu(mnuAdd);
  tbAdd->setPopupMode(QToolButton::InstantPopup);
  // ApplySkin shows and hides the button through this action: in a QToolBar, setVisible on the
  // added widget itself does not work.
  tbAddAction = tbMain->addWidget(tbAdd);
  tbClose = tbMain->addAction(BuiltInIcon("close"), Translate("Close"));
  tbClose->setObjectName(QStringLiteral("tbClose"));
  layout->addWidget(tbMain);
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  // Stretch 1 gives the pane area the height that the toolbar leaves over.
  layout->addWidget(pnlMain, 1);
  mnuHeader = new QMenu(this);
  mnuHeader->setObjectName(QStringLiteral("mnuHeader"));
  QAction* rename = mnuHeader->addAction(Translate("Rename"));
  rename->setObjectName(QStringLiteral("miRename"));
  connect(rename, &QAction::triggered, this, [this] { RenameActiveBrowser(); });
  connect(tbRefresh, &QAction::triggered, this, [this] { ExecuteHostCommand(bcReload); });
  connect(tbClose, &QAction::triggered, this, [this] {
    // The index is read at the click; it is negative when there is no pane, and then nothing is
    // closed.
    if (const int index = GetIndex(); index >= 0) DeleteBrowser(index);
  });
}

TBaseBrowserHostForm::~TBaseBrowserHostForm() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  // The same condition and section as in RestorePosition, which reads this position back.
  if (fOptions.Contains(boSeparateWindow)) SaveFormPosition(Instance(), kBrowserSection, *this);
  // Frees the panes before any member of the host goes, whatever the order of declaration: their
  // handlers hold this form and use its fOnInsert and fOnSaveConfirmation.
  fBrowsers.clear();
}

void TBaseBrowserHostForm::FormCreate() {
  // Must be filled before BuildAddMenu, whose items keep positions in this list.
  fBrowserClasses = Instance()->GetFactory()->GetClasses(IBrowser::IID);
  BuildAddMenu();
  ApplySkin();
  // Comes last, so that the menu and the skin are in place before the host is registered for
  // messages. The destructor removes the same queue handle.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
}

void TBaseBrowserHostForm::BuildAddMenu() {
  // Each item keeps its index in the whole list, separators included, since AddFromClass looks it
  // up there. After three panes and two separators the next pane has index 5, not 3.
  for (int i = 0; i < int(fBrowserClasses.size()); ++i) {
    const Ref<IFactoryClass>& browserClass = fBrowserClasses[std::size_t(i)];
    if (browserClass->GetClassID() == QLatin1String("DummyObject")) {
      mnuAdd->addSeparator();
      continue;
    }
    QAction* item = mnuAdd->addAction(browserClass->GetClassDescription());
    connect(item, &QAction::triggered, this, [this, i] { AddFromClass(i); });
  }
  mnuAdd->addSeparator();
  // Kept as a member because the menu items hold an index into it: a later change of the
  // configuration cannot make an item open another folder.
  fHotDirs = ReadHotDirs(*Instance()->GetConfig());
  for (int i = 0; i < fHotDirs.size(); ++i) {
    QString caption = fHotDirs[i];
    if (caption.startsWith(u'+')) caption.remove(0, 1);
    // Qt takes a single "&" in a menu text as the mark of a shortcut key. The entry "+D:\R&B"
    // becomes "D:\R&&B" here and shows as "D:\R&B"; fHotDirs keeps the entry unchanged for
    // AddHotDir.
    QAction* item = mnuAdd->addAction(caption.replace(u'&', QStringLiteral("&&")));
    connect(item, &QAction::triggered, this, [this, i] { AddHotDir(i); });
  }
  mnuAdd->addSeparator();
  connect(mnuAdd->addAction(Translate("Load Preset...")), &QAction::triggered, this, [this] { LoadPresetInteractive(); });
  connect(mnuAdd->addAction(Translate("Save Preset...")), &QAction::triggered, this, [this] { SavePresetInteractive(); });
  mnuAdd->addSeparator();
  connect(mnuAdd->addAction(Translate("Load Default Preset")), &QAction::triggered, this, [this] { LoadDefaultPreset(); });
  connect(mnuAdd->addAction(Translate("Save Default Preset")), &QAction::triggered, this, [this] { SaveDefaultPreset(); });
}

void TBaseBrowserHostForm::ApplySkin() {
  IConfiguration& config = *Instance()->GetConfig();
  const QString skin = SkinCategory();
  tbMain->setVisible(config.ReadOnOff(skin, kToolbarSection, QStringLiteral("Visible"), true));
  // clNone, the default here, means that the skin sets no colour, and the palette stays as it is.
  const TColor color = config.ReadColor(skin, kBrowserSection, QStringLiteral("WindowBackgroundColor"), clNone);
  if (color != clNone) {
    QPalette colored = palette();
    colored.setColor(QPalette::Window, ToQColor(color));
    setPalette(colored);
    // Without this an embedded form would not paint its own background, and the colour would not
    // show.
    setAutoFillBackground(true);
  }
  // The toolbar's present font and text colour are the starting values for ReadFont. The size
  // loses its fraction: 8.25 points go in as 8.
  TFontSettings font{tbMain->font().family(), int(tbMain->font().pointSizeF()), 0,
                     FromQColor(palette().color(QPalette::ButtonText))};
  config.ReadFont(skin, kToolbarSection, QString(), font);
  tbMain->setFont(ToQFont(font));
  // "Browser" overrides "BrowserToolbar".
  const QStringList sections{kToolbarSection, kBrowserSection};
  fToolbarList = config.ReadOnOffEx(skin, sections, QStringLiteral("List"), false);
  fToolbarCaptions = config.ReadOnOffEx(skin, sections, QStringLiteral("Captions"), true);
  fToolbarAutoSize = config.ReadOnOffEx(skin, sections, QStringLiteral("AutoSize"), false);
  tbAddAction->setVisible(config.ReadOnOffEx(skin, sections, QStringLiteral("ShowAdd"), true));
  tbRefresh->setVisible(config.ReadOnOffEx(skin, sections, QStringLiteral("ShowRefresh"), true));
  tbClose->setVisible(config.ReadOnOffEx(skin, sections, QStringLiteral("ShowClose"), true));
  // List counts only while captions are on; with captions off there are icons alone. The defaults,
  // captions on and list off, put the text under the icon.
  const Qt::ToolButtonStyle style = !fToolbarCaptions ? Qt::ToolButtonIconOnly
                                    : fToolbarList    ? Qt::ToolButtonTextBesideIcon
                                                      : Qt::ToolButtonTextUnderIcon;
  tbMain->setToolButtonStyle(style);
  // The toolbar passes its style on to the buttons it makes for actions; tbAdd was added as a
  // widget and needs it set directly.
  tbAdd->setToolButtonStyle(style);
}

// The title bar's close button, closeEvent and reject all follow this answer; a new way of closing
// the window should ask here too.
bool TBaseBrowserHostForm::CanClose() const {
  return fOptions.Contains(boToolbarButton);
}

void TBaseBrowserHostForm::RestorePosition() {
  // Embedded in its owner, the form has no window position of its own.
  if (fOptions.Contains(boSeparateWindow)) RestoreFormPosition(Instance(), kBrowserSection, *this, false);
}

void TBaseBrowserHostForm::closeEvent(QCloseEvent* iEvent) {
  // Closing only hides the window, and only while the toolbar has a button to bring it back.
  if (!CanClose()) {
    iEvent->ignore();
    return;
  }
  TBaseInstanceForm::closeEvent(iEvent);
}

void TBaseBrowserHostForm::reject() {
  // Escape in a dialog ends up here. An embedded form must not react, or it would vanish from its
  // owner's layout.
  if (isWindow() && CanClose()) TBaseInstanceForm::reject();
}

QIcon TBaseBrowserHostForm::BrowserIcon(int iIndex) const {
  // Indexed by the ordinal of TBrowserImage: the names must stay in the order of that enumeration,
  // and a new value there needs a name here.
  static const char* const kGlyphs[] = {"browser_recyclebin", "browser_directory", "browser_file",
                                        "browser_clock",      "browser_database",  "browser_search"};
  const int image = int(GetBrowser(iIndex)->GetImage());
  const auto png = PNGStore().GetPNG(QLatin1String(kGlyphs[image]), 16, false, false, true);
  return png ? QIcon(QPixmap::fromImage(png->GetImage())) : QIcon();
}

// Takes over the pane: from here on the host frees it, and the caller must not.
void TBaseBrowserHostForm::AddBrowser(TBaseBrowserForm* iBrowser) {
  iBrowser->SetOnInsert([this](QObject*, const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
    ForwardInsert(iItems, iPosition);
  });
  // The host's handler is looked up when the pane asks, so one set after the pane was added still
  // counts. Without a handler the answer is yes.
  iBrowser->SetOnSaveConfirmation([this](int iPlaylist) { return !fOnSaveConfirmation || fOnSaveConfirmation(iPlaylist); });
  fBrowsers.emplace_back(iBrowser);
}

// iIndex must be a valid position, as erase does not check it. The pane is freed and those behind
// it move down by one, so an index kept from before may now mean another pane.
void TBaseBrowserHostForm::DeleteBrowser(int iIndex) {
  fBrowsers.erase(fBrowsers.begin() + iIndex);
}

void TBaseBrowserHostForm::Clear() {
  while (GetCount() > 0) DeleteBrowser(0);
}

// An index below 0 or past the last pane gives nullptr, so callers need no range test of their
// own.
TBaseBrowserForm* TBaseBrowserHostForm::ActiveBrowser() const {
  const int index = GetIndex();
  return index >= 0 && index < GetCount() ? GetBrowser(index) : nullptr;
}

void TBaseBrowserHostForm::AddFromClass(int iClassIndex) {
  const Ref<IBrowserClass> browserClass = Supports<IBrowserClass>(fBrowserClasses.at(std::size_t(iClassIndex)));
  if (!browserClass) return;
  // No pane comes back when the user cancels, and the host then stays as it was.
  if (TBaseBrowserForm* browser = browserClass->CreateInstanceInteractive(Instance())) AddBrowser(browser);
}

void TBaseBrowserHostForm::AddHotDir(int iIndex) {
  QString entry = fHotDirs.value(iIndex);
  // "+D:\Music" opens D:\Music as a tree, "D:\Music" opens it as a list; the mark must go before
  // the path is used.
  const bool tree = entry.startsWith(u'+');
  if (tree) entry.remove(0, 1);
  TBaseBrowserForm* browser = CreateDirectoryBrowser(Instance(), entry, tree);
  if (!browser) throw Exception(Translate("No directory browser class found."));
  AddBrowser(browser);
}

void TBaseBrowserHostForm::AddRecycleBinBrowser() {
  // The test is for the interface, so a recycle bin pane added from the menu counts as well and no
  // second one is made.
  for (const auto& browser : fBrowsers)
    if (dynamic_cast<IRecycleBinBrowser*>(browser.get())) return;
  const auto classes = Instance()->GetFactory()->GetClasses(IRecycleBinBrowser::IID);
  if (classes.empty()) return;
  if (const Ref<IBrowserClass> browserClass = Supports<IBrowserClass>(classes.front()))
    if (TBaseBrowserForm* browser = browserClass->CreateInstanceDefault(Instance())) AddBrowser(browser);
}

void TBaseBrowserHostForm::RenameActiveBrowser() {
  const int index = GetIndex();
  if (index < 0) return;
  TBaseBrowserForm* browser = GetBrowser(index);
  bool ok = false;
  const QString caption = QInputDialog::getText(this, Translate("Rename browser"),
                                                Translate("Enter new name (blank=default):"), QLineEdit::Normal,
                                                browser->CustomCaption(), &ok);
  // ok tells Cancel from an empty entry: Cancel keeps the caption, while an empty text confirmed
  // with OK clears it and brings back the class's own.
  if (!ok) return;
  browser->SetCustomCaption(caption);
  // SetCustomCaption just stores the text, so the caption on show has to be updated separately.
  UpdateBrowserCaption(index);
}

void TBaseBrowserHostForm::ForwardInsert(const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
  // The host names itself as the sender in place of the pane, so the handler sees one source
  // whichever pane the items came from.
  if (fOnInsert) fOnInsert(this, iItems, iPosition);
}

void TBaseBrowserHostForm::ExecuteHostCommand(TBrowserCommand iCommand) {
  const int count = GetCount();
  TBaseBrowserForm* active = ActiveBrowser();
  switch (iCommand) {
    case bcPrevious:
      // Wraps round: with three panes, index 0 goes to 2. An index of -1 goes to the last pane
      // too.
      if (count > 0) SetIndex(GetIndex() <= 0 ? count - 1 : GetIndex() - 1);
      break;
    case bcNext:
      // With three panes, index 2 goes back to 0, and -1 goes to 0 as well.
      if (count > 0) SetIndex(GetIndex() >= count - 1 ? 0 : GetIndex() + 1);
      break;
    case bcReload:
      if (active) active->Reload();
      break;
    case bcInsert:
    case bcInsertCursor:
    case bcInsertNext:
    case bcInsertTop:
    case bcInsertBottom:
      // bcInsert becomes position 0 and each other insert command its distance from it, so these
      // commands and TInsertPosition must keep the same order.
      if (active) active->DoInsert(TInsertPosition(int(iCommand) - int(bcInsert)));
      break;
    // Other commands mean nothing to the host itself; ExecuteCommandText still hands them to the
    // active pane.
    default:
      break;
  }
}

bool TBaseBrowserHostForm::ExecuteCommandText(const QString& iText) {
  QString word;
  for (int value = 0; value < TEnum<TBrowserCommand>::Count(); ++value) {
    const auto command = TEnum<TBrowserCommand>::FromOrd(value);
    // The text must match "BROWSER " and the command's word exactly, including case. Commands
    // without a word are passed over.
    if (!ListCommandToString(command, word) || iText != QStringLiteral("BROWSER ") + word) continue;
    ExecuteHostCommand(command);
    // The active pane is looked up after the host has acted: following bcNext, the pane moved to
    // gets the command, not the one left.
    if (TBaseBrowserForm* active = ActiveBrowser()) active->ExecuteBrowserCommand(command);
    // A known command counts as handled even without an active pane, and DoProcessMessage then
    // does not pass the message on.
    return true;
  }
  return false;
}

void TBaseBrowserHostForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  // The count is tested before GetData(0) is read. An "EXECUTE" message with any other text still
  // reaches the base class.
  if (iMessage->GetMessageType() == QLatin1String("EXECUTE") && iMessage->GetDataCount() > 0 &&
      ExecuteCommandText(iMessage->GetData(0).toString()))
    return;
  TBaseInstanceForm::DoProcessMessage(iMessage);
}

TBaseInstanceForm* TBrowserHostFormAdapter::CreateBrowserHostForm(QWidget* iOwner, bool iTabs,
                                                                  const Ref<IInstanceData>& iInstance) {
  // Holds the host until it is set up: if FormCreate raises, the form is freed. On success release
  // hands it to the caller.
  std::unique_ptr<TBaseBrowserHostForm> host;
  if (iTabs)
    host.reset(new TOldBrowserHostForm(iOwner, iInstance));
  else
    host.reset(new TNewBrowserHostForm(iOwner, iInstance));
  host->FormCreate();
  return host.release();
}

TBaseInstanceForm* TBrowserHostFormAdapter::CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  // This general way of creating a form carries no choice of tabs, so it takes the form without
  // them.
  return CreateBrowserHostForm(iOwner, false, iInstance);
}
