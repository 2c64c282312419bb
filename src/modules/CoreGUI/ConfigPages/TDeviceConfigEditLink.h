#pragma once

#include <QStyledItemDelegate>

class TAudioDevicesConfigPageForm;

// The device editor of the audio devices page's second column: a drop-down list of "(not set)" and
// the devices of the node's type that support its filter interface, the node's device selected.
// Choosing an entry assigns it to the node at once ("(not set)" removes the assignment).
class TDeviceConfigEditLink : public QStyledItemDelegate {
public:
  TDeviceConfigEditLink(TAudioDevicesConfigPageForm& iPage, QObject* iParent);

  QWidget* createEditor(QWidget* iParent, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
  void setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const override;
  // The assignment is made when an entry is chosen; ending the edit only hides the editor.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* iEditor, const QStyleOptionViewItem& iOption,
                            const QModelIndex& iIndex) const override;

private:
  TAudioDevicesConfigPageForm& fPage;
};
