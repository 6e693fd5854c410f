#pragma once
// The game's sounds, synthesised on first use: no sound files ship with the game.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tv {

struct AudioClip {
    int sampleRate = 22050;
    std::vector<int16_t> samples;  ///< Mono.
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

class ClipLibrary {
public:
    static ClipLibrary& instance();
    /// The clip of that name, or null for an unknown name.
    const AudioClip* find(const std::string& name);
    static std::vector<std::string> names();
    /// Seconds the named clip lasts without making it (headless runs never synthesise); 0 for
    /// an unknown name.
    static float lengthOf(const std::string& name);

private:
    std::map<std::string, AudioClip> clips_;
};

}  // namespace tv
