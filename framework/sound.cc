// Sounds through QSoundEffect, which plays asynchronously and stays quiet
// without an audio device. (QMediaPlayer is avoided: on Qt 6.4 it crashes
// without an audio device or without the GStreamer plugins.)
#include "framework/sound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace framework {
namespace {

SoundHandler& handler() {
  static SoundHandler h;
  return h;
}

int livingEffects = 0;  // effects made by playSound and not yet destroyed

}  // namespace

void playSound(const QString& path) {
  if (handler()) {
    handler()(path);
    return;
  }
  const QFileInfo file(path);
  if (!file.isFile()) return;
  // One effect per sound, deleted when it has played (or failed to load).
  auto* effect = new QSoundEffect;
  ++livingEffects;
  QObject::connect(effect, &QObject::destroyed, [] { --livingEffects; });
  QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect]() {
    if (!effect->isPlaying()) effect->deleteLater();
  });
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect]() {
    if (effect->status() == QSoundEffect::Error) effect->deleteLater();
    else if (effect->status() == QSoundEffect::Ready) {
      effect->play();
      if (!effect->isPlaying()) effect->deleteLater();  // no audio device: nothing will play
    }
  });
  effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool waitForSounds(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (livingEffects > 0 && !deadline.hasExpired()) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (livingEffects > 0) QThread::msleep(5);
  }
  return livingEffects == 0;
}

SoundHandler setSoundHandler(SoundHandler h) {
  SoundHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

}  // namespace framework
