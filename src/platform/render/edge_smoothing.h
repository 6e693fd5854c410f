#pragma once
// Antialiasing at quality 1 that the software rasteriser can afford: the screen cameras draw
// into an off-screen frame, and one full-screen pass blends each pixel along the edge it lies
// on, found from the brightness of its neighbours (the usual fast approximate method).
#include <memory>
#include <string>

namespace tv {

class GlShader;
class RenderTarget;

class EdgeSmoothing {
public:
    EdgeSmoothing();
    ~EdgeSmoothing();
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

    bool init(std::string* error);
    /// Binds the off-screen frame of that size for the cameras; false leaves the default one bound.
    bool begin(int width, int height);
    /// Draws the smoothed frame into the default framebuffer.
    void finish();

private:
    std::unique_ptr<GlShader> shader_;
    std::unique_ptr<RenderTarget> frame_;
    unsigned vao_ = 0;
};

}  // namespace tv
