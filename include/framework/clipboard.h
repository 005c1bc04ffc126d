// The desktop clipboard's text.
#pragma once

#include <QString>

namespace framework {

void setClipboardText(const QString& text);
QString clipboardText();

}  // namespace framework
