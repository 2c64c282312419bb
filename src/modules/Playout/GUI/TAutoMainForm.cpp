#include "modules/Playout/GUI/TAutoMainForm.h"

#include "modules/Playout/GUI/TMainToolsForm.h"
#include "modules/Playout/GUI/TProgressPanel.h"

#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/TBaseInstanceForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Config/IConfiguration.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPlaylistSplitterWidth = 2;
constexpr int kLeftRightSplitterWidth = 2;
constexpr int kRightAreaWidth = 276;
constexpr int kRightAreaMinimumWidth = 16;
constexpr int kPlayerRowPadding = 2;

QWidget* PlainPanel(QWidget* iParent, const char* iName, QLayout*& oLayout, bool iVertical = true) {
  auto* panel = new QWidget(iParent);
  panel->setObjectName(QString::fromLatin1(iName));
  oLayout = iVertical ? static_cast<QLayout*>(new QVBoxLayout(panel)) : new QHBoxLayout(panel);
  oLayout->setContentsMargins(0, 0, 0, 0);
  oLayout->setSpacing(0);
  return panel;
}

}  // namespace

TAutoMainForm::TAutoMainForm(const Ref<IPlayoutInstance>& iInstance) : TMainForm(iInstance) {
  QLayout* mainLayout = nullptr;
  QLayout* leftLayout = nullptr;
  QLayout* playlistsCartwallLayout = nullptr;
  QLayout* playerLayout = nullptr;
  pnlMain = PlainPanel(this, "pnlMain", mainLayout);
  pnlLeft = PlainPanel(pnlMain, "pnlLeft", leftLayout);
  pnlPlaylistsCartwall = PlainPanel(pnlLeft, "pnlPlaylistsCartwall", playlistsCartwallLayout);
  pnlPlaylists = new QSplitter(pnlPlaylistsCartwall);
  pnlPlaylists->setObjectName(QStringLiteral("pnlPlaylists"));
  pnlPlaylists->setHandleWidth(kPlaylistSplitterWidth);
  pnlPlaylists->setChildrenCollapsible(false);
  pnlPlaylists->installEventFilter(this);
  gpPlayers = PlainPanel(pnlMain, "gpPlayers", playerLayout, false);
  fPlayerLayout = static_cast<QHBoxLayout*>(playerLayout);
  fPlayerLayout->setContentsMargins(kPlayerRowPadding, kPlayerRowPadding, kPlayerRowPadding,
                                    kPlayerRowPadding);
  fPlayerLayout->setSpacing(kPlayerRowPadding);
  gpPlayers->setFixedHeight(153);

  playlistsCartwallLayout->addWidget(pnlPlaylists);
  static_cast<QVBoxLayout*>(leftLayout)->addWidget(pnlPlaylistsCartwall, 1);
  // The toolbar goes above pnlLeft once it exists.
  mainLayout->addWidget(pnlLeft);
  static_cast<QVBoxLayout*>(mainLayout)->setStretch(0, 1);

  QLayout* rightLayout = nullptr;
  pnlRight = PlainPanel(nullptr, "pnlRight", rightLayout);
  pnlRight->setMinimumWidth(kRightAreaMinimumWidth);
  fRightTop = new QVBoxLayout;
  fRightBottom = new QVBoxLayout;
  for (QVBoxLayout* side : {fRightTop, fRightBottom}) {
    side->setContentsMargins(kToolWindowMargin, kToolWindowMargin, kToolWindowMargin, kToolWindowMargin);
    side->setSpacing(2 * kToolWindowMargin);
  }
  auto* right = static_cast<QVBoxLayout*>(rightLayout);
  right->addLayout(fRightTop);
  // The browser's place; it takes what the tool windows leave.
  fBrowserPlace = new QVBoxLayout;
  fBrowserPlace->setContentsMargins(0, 0, 0, 0);
  right->addLayout(fBrowserPlace, 1);
  right->addLayout(fRightBottom);
  spLeftRight = new QSplitter(Qt::Horizontal, this);
  spLeftRight->setObjectName(QStringLiteral("spLeftRight"));
  spLeftRight->setHandleWidth(kLeftRightSplitterWidth);
  spLeftRight->setChildrenCollapsible(false);
  spLeftRight->addWidget(pnlMain);
  spLeftRight->addWidget(pnlRight);
  spLeftRight->setStretchFactor(0, 1);
  spLeftRight->setStretchFactor(1, 0);
  // The players run along the bottom of the whole window, under the right area too (unless the
  // browser asks for the full height).
  QLayout* formLayout = nullptr;
  QWidget* form = PlainPanel(this, "pnlForm", formLayout);
  formLayout->addWidget(spLeftRight);
  formLayout->addWidget(gpPlayers);
  static_cast<QVBoxLayout*>(formLayout)->setStretch(0, 1);
  setCentralWidget(form);
}

TAutoMainForm::~TAutoMainForm() {
  if (pnlRight)
    Instance()->GetConfig()->WriteInteger(QStringLiteral("preferences"), QStringLiteral("MainForm"),
                                          QStringLiteral("BrowserWidth"), pnlRight->width());
}

void TAutoMainForm::FormCreate() {
  TMainForm::FormCreate();
  if (fBrowserOptions.Contains(boFullHeight))
    // The players only under the left area: the right area reaches down to the status bar.
    static_cast<QVBoxLayout*>(pnlLeft->layout())->addWidget(gpPlayers);
  pnlPlaylists->setOrientation(fOptions.Contains(mfoPlaylistsSideBySide) ? Qt::Horizontal : Qt::Vertical);
  if (fPlaybackForm.empty()) {
    pnlPlaylists->hide();
    gpPlayers->hide();
  }
  PlayerAppearanceChanged();
  // Without a browser in it the right area is there for the tool windows, also for disabled ones.
  const bool browserInside = BrowserForm() && !fBrowserOptions.Contains(boSeparateWindow);
  if (ToolWindowCount() == 0 && !browserInside) {
    delete std::exchange(pnlRight, nullptr);
  } else {
    const int width = Instance()->GetConfig()->ReadInteger(QStringLiteral("preferences"), QStringLiteral("MainForm"),
                                                           QStringLiteral("BrowserWidth"), kRightAreaWidth);
    pnlRight->resize(width, pnlRight->height());
    spLeftRight->setSizes({std::max(0, this->width() - width - kLeftRightSplitterWidth), width});
  }
}

void TAutoMainForm::PlaceBrowser() {
  if (fBrowserOptions.Contains(boSeparateWindow)) {
    fBrowserShowHideControl = BrowserForm();
    return;
  }
  fBrowserPlace->addWidget(BrowserForm());
  fBrowserShowHideControl = pnlRight;
}

void TAutoMainForm::PlaceToolWindow(TBaseToolWindowForm* iWindow) {
  // Placed from the last entry to the first: each goes before those placed already.
  iWindow->setFixedHeight(iWindow->height());
  (iWindow->Position() == twcBrowserBottom ? fRightBottom : fRightTop)->insertWidget(0, iWindow);
}

void TAutoMainForm::PlaceToolbar() {
  // The toolbar spans only the left area, above the playlists.
  static_cast<QVBoxLayout*>(pnlMain->layout())->insertWidget(0, tbMain);
}

void TAutoMainForm::PlacePlaylist(int iPlaylist) {
  pnlPlaylists->addWidget(fPlaybackForm[iPlaylist]);
}

void TAutoMainForm::PlacePlayer(int iPlaylist, int iPlayer) {
  // Every player takes an equal share of the row.
  fPlayerLayout->addWidget(fPlayer[iPlaylist][iPlayer], 1);
}

void TAutoMainForm::PlaceCartwall() {
  // Under the playlists, 300 pixels high; without playlists it fills the left area.
  QWidget* cartwall = CartwallForm();
  cartwall->setParent(pnlPlaylistsCartwall);
  auto* layout = static_cast<QVBoxLayout*>(pnlPlaylistsCartwall->layout());
  if (fPlaybackForm.empty()) {
    layout->addWidget(cartwall, 1);
  } else {
    cartwall->setFixedHeight(300);
    layout->addWidget(cartwall);
  }
}

void TAutoMainForm::PlaceProgressPanel() {
  // Under the playlists and the cartwall.
  static_cast<QVBoxLayout*>(pnlPlaylistsCartwall->layout())->addWidget(fProgressPanel);
}

void TAutoMainForm::FormResize() {
  TMainForm::FormResize();
  DividePlaylistArea();
  PlayerAppearanceChanged();
}

bool TAutoMainForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == pnlPlaylists && iEvent->type() == QEvent::Resize) DividePlaylistArea();
  return TMainForm::eventFilter(iWatched, iEvent);
}

void TAutoMainForm::DividePlaylistArea() {
  // Each playlist but the last gets its equal share less the splitter; the last takes the rest,
  // whatever the splitters were dragged to before.
  const int count = int(fPlaybackForm.size());
  if (count < 2) return;
  const int extent =
      pnlPlaylists->orientation() == Qt::Horizontal ? pnlPlaylists->width() : pnlPlaylists->height();
  const int share = std::max(0, extent / count - kPlaylistSplitterWidth);
  QList<int> sizes(count, share);
  sizes.last() = std::max(0, extent - (count - 1) * (share + kPlaylistSplitterWidth));
  pnlPlaylists->setSizes(sizes);
}

void TAutoMainForm::PlayerAppearanceChanged() {
  int tallest = 0;
  for (const auto& players : fPlayer)
    for (QWidget* panel : players) tallest = std::max(tallest, OptimalHeightOf(panel));
  if (tallest == fLastMaxPlayerHeight) return;
  fLastMaxPlayerHeight = tallest;
  gpPlayers->setFixedHeight(tallest + 2 * kPlayerRowPadding);
}
