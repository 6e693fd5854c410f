#pragma once
// What the running window offers the rest of the game (the script's screenshot action, the
// controls hint).
#include <filesystem>

namespace tv {

class Engine;

class WindowService {
public:
    virtual ~WindowService() = default;
    /// Writes a PNG of the next frame drawn; false when there is nothing to draw into.
    virtual bool requestScreenshot(const std::filesystem::path& file) = 0;
    /// The player has opened the controls sheet during this run (the hint to it can go).
    virtual bool controlsSheetOpened() const { return false; }
};

/// The engine's window asked for a screenshot; false when the engine runs without a window.
bool requestScreenshot(Engine& engine, const std::filesystem::path& file);

}  // namespace tv
