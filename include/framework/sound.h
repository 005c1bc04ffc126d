// Plays a WAV file (relative paths from the working directory, the program
// folder: "suara/sms_ok.wav") without waiting for it to end. A missing file
// or a machine without an audio device stays quiet. Tests install a handler
// that records the paths instead.
#pragma once

#include <QString>
#include <functional>

namespace framework {

void playSound(const QString& path);

// An empty handler restores real playing. Returns the previous handler.
using SoundHandler = std::function<void(const QString& path)>;
SoundHandler setSoundHandler(SoundHandler handler);

}  // namespace framework
