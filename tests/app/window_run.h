#pragma once
// The real binary in window mode, on the virtual display of the test.
#include "app/torvik_run.h"
#include "render/png_reader.h"

namespace tvtest {

struct WindowRun : TorvikRun {
    void SetUp() override {
        TorvikRun::SetUp();
        // X11 only, in software: the same picture on every machine, and never a Wayland session.
        env["WAYLAND_DISPLAY"] = std::nullopt;
        env["SDL_VIDEODRIVER"] = std::nullopt;
        env["LIBGL_ALWAYS_SOFTWARE"] = "1";
        // The GL driver keeps allocations to the end and is unloaded before the sanitized build's
        // leak check runs, so its leaks cannot even be named for a suppression. The headless runs
        // keep the leak check on the game's own code.
        env["ASAN_OPTIONS"] = "detect_leaks=0";
    }
    PngImage png(const std::string& name) const {
        const std::string bytes = readFile(dir / name);
        return decodeStoredPng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

}  // namespace tvtest
