/*
 * Lets the user pick a device for a node in place and passes the choice straight to the page. The
 * node is identified by the ID and device type held in column 0 of the row, whichever column is
 * edited. createEditor fills the list and connects it, then setEditorData selects the current
 * assignment. The page owns the assignments and must outlive the delegate and its editors, which
 * refer to it directly.
 */
#include "modules/CoreGUI/ConfigPages/TDeviceConfigEditLink.h"

#include "modules/CoreGUI/ConfigPages/TAudioDevicesConfigPageForm.h"

#include "Classes/Base/Translate.h"
#include "Classes/Devices/DeviceInterfaceQuery.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceList.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <algorithm>

namespace {

// A drop-down list that opens as wide as its widest entry.
class TDeviceComboBox : public QComboBox {
public:
  using QComboBox::QComboBox;

  void showPopup() override {
    int width = 0;
    for (int i = 0; i < count(); ++i) width = std::max(width, fontMetrics().horizontalAdvance(itemText(i)));
    // Measured at each opening, so entries added since are counted. The 8 extra pixels are room
    // beside the text: a widest entry of 200 pixels asks for 208. As this is only a minimum, a
    // wider box keeps its wider list.
    view()->setMinimumWidth(width + 8);
    QComboBox::showPopup();
  }
};

}  // namespace

TDeviceConfigEditLink::TDeviceConfigEditLink(TAudioDevicesConfigPageForm& iPage, QObject* iParent)
    : QStyledItemDelegate(iParent), fPage(iPage) {}

QWidget* TDeviceConfigEditLink::createEditor(QWidget* iParent, const QStyleOptionViewItem&,
                                             const QModelIndex& iIndex) const {
  const QVariant id = iIndex.siblingAtColumn(0).data(TAudioDevicesConfigPageForm::kNodeIDRole);
  // Rows without a node ID have nothing to assign, and a null editor tells the view not to start
  // editing.
  if (!id.isValid()) return nullptr;
  const auto type = TAudioDeviceType(iIndex.siblingAtColumn(0).data(TAudioDevicesConfigPageForm::kDeviceTypeRole).toInt());
  const TDeviceConfigNodeInfo* info = fPage.NodeInfo(type, id.toString());
  auto* editor = new TDeviceComboBox(iParent);
  editor->setObjectName(QStringLiteral("TDeviceConfigEditLink"));
  editor->setMaxVisibleItems(24);
  // Must stay the first entry, since setEditorData falls back to index 0. Its empty ID is what
  // SetAssignment receives when it is chosen.
  editor->addItem(Translate("(not set)"), QString());
  if (const Ref<IAudioDeviceList> devices = fPage.GetDeviceList(type))
    for (int i = 0; i < devices->GetCount(); ++i) {
      const Ref<IAudioDevice> device = devices->GetAudioDevice(i);
      // When the page knows no details of the node there is no interface to test for, and all
      // devices of the type are listed.
      if (device && (!info || DeviceSupportsInterface(*device, info->Node.FilterGUID)))
        editor->addItem(device->GetDisplayName(), device->GetID());
    }
  TAudioDevicesConfigPageForm* page = &fPage;
  const QString nodeID = id.toString();
  // The signal comes only from a choice by the user, not from setCurrentIndex, so showing the
  // present device assigns nothing. The lambda captures copies because it runs long after this
  // call has returned.
  connect(editor, &QComboBox::activated, editor, [page, editor, type, nodeID](int iIndex) {
    page->SetAssignment(type, nodeID, editor->itemData(iIndex).toString());
  });
  return editor;
}

void TDeviceConfigEditLink::setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const {
  auto* editor = qobject_cast<QComboBox*>(iEditor);
  if (!editor) return;
  const auto type = TAudioDeviceType(iIndex.siblingAtColumn(0).data(TAudioDevicesConfigPageForm::kDeviceTypeRole).toInt());
  const QString assigned =
      fPage.GetAssignment(type, iIndex.siblingAtColumn(0).data(TAudioDevicesConfigPageForm::kNodeIDRole).toString());
  // An empty ID is not searched for, and one that is not in the list gives -1; both show entry 0.
  // An assigned device that is not listed therefore appears as "(not set)", but its assignment
  // stays until the user picks an entry. With two devices listed, the second is found at index 2.
  const int found = assigned.isEmpty() ? -1 : editor->findData(assigned);
  editor->setCurrentIndex(found < 0 ? 0 : found);
}

void TDeviceConfigEditLink::updateEditorGeometry(QWidget* iEditor, const QStyleOptionViewItem& iOption,
                                                 const QModelIndex&) const {
  iEditor->setGeometry(iOption.rect);
}
