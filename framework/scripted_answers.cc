/*
 * Stands in for the message handler for the object's lifetime and puts the previous handler back
 * when destroyed. Each request is recorded, then checked against the front of a queue filled by
 * expect: the text always, and caption, icon, buttons or default button only when the expectation
 * sets them. A mismatch or an empty queue adds an error and answers with the request's default
 * button; a match answers with the expected button.
 */
#include "framework/scripted_answers.h"

namespace framework {
namespace {

QString iconName(Icon icon) {
  switch (icon) {
    case Icon::Warning: return QStringLiteral("warning");
    case Icon::Question: return QStringLiteral("question");
    case Icon::Information: break;
  }
  return QStringLiteral("information");
}

// Newlines become a literal backslash-n, so each error stays on one line.
QString quoted(const QString& s) {
  QString t = s;
  t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace

ScriptedAnswers::ScriptedAnswers() {
  previous_ = setMessageHandler([this](const MessageRequest& r) { return answer(r); });
}

ScriptedAnswers::~ScriptedAnswers() { setMessageHandler(std::move(previous_)); }

// Optional fields start unset, so a caller sets only those it wants compared.
ScriptedAnswers::Expectation& ScriptedAnswers::expect(const QString& text, int button) {
  expected_.push_back(Expectation{text, button, {}, {}, {}, {}});
  return expected_.back();
}

int ScriptedAnswers::answer(const MessageRequest& r) {
  shown_.push_back(r);
  if (expected_.empty()) {
    errors_ << QStringLiteral("unexpected message %1 (caption %2, %3 icon, buttons %4)")
                   .arg(quoted(r.text), quoted(r.caption), iconName(r.icon), quoted(r.buttons));
    return r.defaultButton;
  }
  // Copied and removed before comparing, so a mismatched expectation is still used up and the next
  // message meets the next expectation.
  const Expectation e = expected_.front();
  expected_.pop_front();
  QStringList wrong;
  if (r.text != e.text) wrong << QStringLiteral("text %1").arg(quoted(r.text));
  if (e.caption && r.caption != *e.caption) wrong << QStringLiteral("caption %1").arg(quoted(r.caption));
  if (e.icon && r.icon != *e.icon) wrong << QStringLiteral("%1 icon").arg(iconName(r.icon));
  if (e.buttons && r.buttons != *e.buttons) wrong << QStringLiteral("buttons %1").arg(quoted(r.buttons));
  if (e.defaultButton && r.defaultButton != *e.defaultButton)
    wrong << QStringLiteral("default button %1").arg(r.defaultButton);
  if (!wrong.isEmpty()) {
    errors_ << QStringLiteral("expected message %1, shown: %2").arg(quoted(e.text), wrong.join(QStringLiteral(", ")));
    return r.defaultButton;
  }
  return e.button;
}

}  // namespace framework
