#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A titled group of radio buttons, one per item, of which one (or none: -1) is chosen.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

public:
  explicit TRadioGroup(const QString& iTitle, QWidget* iParent = nullptr);

  void SetItems(const QStringList& iItems);
  QStringList Items() const;
  int ItemIndex() const;
  void SetItemIndex(int iIndex);

private:
  QButtonGroup* fButtons;
};
