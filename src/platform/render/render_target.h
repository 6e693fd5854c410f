#pragma once
// An off-screen colour and depth buffer (the minimap camera's picture, the frame before its
// antialiasing pass).
#include <epoxy/gl.h>

namespace tv {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)creates the buffers when the size changes; false if the driver refuses.
    bool ensure(int size) { return ensure(size, size); }
    bool ensure(int width, int height);
    void bind() const;
    GLuint texture() const { return color_; }
    int size() const { return width_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

/// The sun's depth picture for shadows.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool ensure(int size);
    void bind() const;
    GLuint texture() const { return depth_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
};

}  // namespace tv
