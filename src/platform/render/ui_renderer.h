#pragma once
// Draws the interface's quads: plain, rounded, bitmap-textured or a camera's picture. Bitmaps
// are uploaded once and again only when their version changes.
#include <functional>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/gl_shader.h"
#include "platform/ui/ui_draw_list.h"

namespace tv {

class UiRenderer {
public:
    ~UiRenderer();
    bool init(std::string* error);
    /// `cameraTexture` gives the GL texture of a render-to-texture camera by object id (0 if none).
    /// Returns the number of draw calls.
    int draw(const UiDrawList& list, int width, int height, const std::function<GLuint(uint64_t)>& cameraTexture);
    /// Drops textures of bitmaps not drawn for a while (labels that went away).
    void collectUnused();

private:
    struct Vertex {
        Vec2 pos, uv;
        Vec4 color;
        Vec2 local;
        Vec3 shape;
    };
    struct Tex {
        GLuint id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    GLuint textureFor(const Bitmap& b);
    void flush(GLuint texture, int& calls);

    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    std::unordered_map<uint64_t, Tex> textures_;
    uint64_t frame_ = 0;
};

}  // namespace tv
