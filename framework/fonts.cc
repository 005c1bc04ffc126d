#include "framework/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace framework {

QFont fixedFont(int pointSize) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  // Without "Courier New" or a metric-compatible substitute, the font
  // matcher may pick a proportional family: take the system's fixed font.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (pointSize > 0) font.setPointSize(pointSize);
  else if (QApplication::font().pointSize() > 0) font.setPointSize(QApplication::font().pointSize());
  return font;
}

}  // namespace framework
