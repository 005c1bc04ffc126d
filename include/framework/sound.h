// Plays a WAV file (relative paths from the working directory, the program
// folder: "suara/sms_ok.wav") without waiting for it to end. A missing file
// or a machine without an audio device stays quiet. Tests install a handler
// that records the paths instead.
#pragma once

#include <QString>
#include <functional>

namespace framework {

void playSound(const QString& path);

// Waits, running events, until every sound started here has loaded and
// finished (or failed), at most `timeoutMs`. Qt Multimedia loads samples on
// a thread of its own; a process that ends while one is loading can crash in
// its exit handlers, so the program calls this before it ends. Returns true
// when no sound is left.
bool waitForSounds(int timeoutMs = 3000);

// An empty handler restores real playing. Returns the previous handler.
using SoundHandler = std::function<void(const QString& path)>;
SoundHandler setSoundHandler(SoundHandler handler);

}  // namespace framework
