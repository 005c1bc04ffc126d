// Sounds through QSoundEffect, which plays asynchronously and stays quiet
// without an audio device. (QMediaPlayer is avoided: on Qt 6.4 it crashes
// without an audio device or without the GStreamer plugins.)
#include "framework/sound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace framework {
namespace {

SoundHandler& handler() {
  static SoundHandler h;
  return h;
}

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

SoundHandler setSoundHandler(SoundHandler h) {
  SoundHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

}  // namespace framework
