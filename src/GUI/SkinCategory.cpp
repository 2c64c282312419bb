/*
 * Keeps one category name for the whole program in a function-local static, built on first use; a
 * reference handed out earlier shows the new text after SetSkinCategory.
 */
#include "GUI/SkinCategory.h"

#include <QRandomGenerator>

namespace {

QString& SkinCategoryValue() {
  static QString category =
      QStringLiteral("skin_") + QString::number(QRandomGenerator::global()->bounded(2147483647u), 16)
                                    .rightJustified(8, QLatin1Char('0'))
                                    .toUpper();
  return category;
}

}  // namespace

const QString& SkinCategory() {
  return SkinCategoryValue();
}

void SetSkinCategory(const QString& iCategory) {
  SkinCategoryValue() = iCategory;
}
